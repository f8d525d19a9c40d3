#include "sdk/stream_fixture.h"
#include "simulator/media.h"

namespace dvrlink::test {
namespace {

int32_t BlockRaw(DvrHandle, uint32_t, const uint8_t*, uint32_t, void* user) {
    static_cast<Blocker*>(user)->Block();
    return 1;
}

int32_t BlockFrame(DvrHandle, const FrameInfo*, void* user) {
    static_cast<Blocker*>(user)->Block();
    return 1;
}

void Flood(SimulatedDevice& device) {
    device.SetLiveClip(EncodeUnit({.payload = PatternBytes(500)}), 0);
}

/// Fails the test when it is called after its removal, or is still running then.
struct Watcher {
    static int32_t OnBlock(DvrHandle, uint32_t, const uint8_t*, uint32_t, void* user) {
        return static_cast<Watcher*>(user)->Run();
    }
    static int32_t OnFrame(DvrHandle, const FrameInfo*, void* user) {
        return static_cast<Watcher*>(user)->Run();
    }
    int32_t Run() {
        called = true;
        std::this_thread::yield();
        EXPECT_FALSE(removed);
        return 1;
    }
    [[nodiscard]] bool WaitCalled() const {
        return Eventually([this] { return called.load(); });
    }

    std::atomic<bool> called = false;
    std::atomic<bool> removed = false;
};

TEST(LiveConcurrency, ThreadsThatOpenOneStreamAtOnceShareIt) {
    for (const uint16_t heldStep : kOpenSteps) {
        Session session;
        session.device.Hold(heldStep);
        std::vector<std::future<DvrHandle>> opens;
        for (int i = 0; i < 4; ++i) {
            opens.push_back(std::async(std::launch::async, [&] { return OpenView(session.login); }));
        }
        session.device.WaitFor(heldStep);
        for (const auto& open : opens) {
            EXPECT_EQ(open.wait_for(Milliseconds(10)), std::future_status::timeout);
        }
        session.device.Release(heldStep);

        const DvrHandle play = OpenView(session.login);
        for (auto& open : opens) {
            EXPECT_EQ(open.get(), play);
            EXPECT_TRUE(NET_SDK_StopRealPlay(play));
        }
        EXPECT_EQ(session.device.Count(1413), 1U);
        EXPECT_EQ(session.device.Count(1410), 1U);
        EXPECT_TRUE(NET_SDK_StopRealPlay(play));
        EXPECT_EQ(ErrorOf(NET_SDK_StopRealPlay(play)), -10003);
    }
}

TEST(LiveConcurrency, OpensAndStopsOfOneStreamRaceWithoutAFailure) {
    Session session;
    Flood(session.device);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 3; ++i) {
            threads.emplace_back([&] {
                for (int round = 0; round < 40; ++round) {
                    const DvrHandle play = OpenView(session.login);
                    ASSERT_NE(play, 0U) << NET_SDK_GetLastError();
                    ASSERT_TRUE(NET_SDK_PauseRealPlay(play, 0));
                    ASSERT_TRUE(NET_SDK_StopRealPlay(play));
                }
            });
        }
    }
    EXPECT_TRUE(Eventually([&] { return session.device.OpenConnections() == 1; }));
}

TEST(LiveConcurrency, ARemovalOrALogoutWaitsForTheRunningCallback) {
    std::array<Blocker, 3> blockers;
    Session session;
    Flood(session.device);
    const DvrHandle play = OpenView(session.login);

    NET_SDK_SetRealDataCallBack(play, BlockRaw, &blockers[0]);
    EXPECT_TRUE(
        blockers[0].IsAwaitedBy([&] { return NET_SDK_DelRealDataCallBack(play, BlockRaw, nullptr); }));
    NET_SDK_SetRealDataCallBack_EX(play, BlockFrame, &blockers[1]);
    EXPECT_TRUE(blockers[1].IsAwaitedBy(
        [&] { return NET_SDK_DelRealDataCallBack_EX(play, BlockFrame, &blockers[1]); }));
    NET_SDK_SetRealDataCallBack(play, BlockRaw, &blockers[2]);
    EXPECT_TRUE(blockers[2].IsAwaitedBy([&] { return NET_SDK_Logout(session.login); }));
}

TEST(LiveConcurrency, CallbacksComeAndGoInAFlood) {
    std::array<Watcher, 100> watchers;
    Session session;
    Flood(session.device);
    const DvrHandle play = OpenView(session.login);
    for (size_t i = 0; i < watchers.size(); i += 2) {
        Watcher& raw = watchers[i];
        Watcher& frames = watchers[i + 1];
        NET_SDK_SetRealDataCallBack(play, Watcher::OnBlock, &raw);
        NET_SDK_SetRealDataCallBack_EX(play, Watcher::OnFrame, &frames);
        ASSERT_TRUE(raw.WaitCalled() && frames.WaitCalled());
        raw.removed = NET_SDK_DelRealDataCallBack(play, Watcher::OnBlock, &raw);
        frames.removed = NET_SDK_DelRealDataCallBack_EX(play, Watcher::OnFrame, &frames);
    }
    EXPECT_TRUE(NET_SDK_StopRealPlay(play));
    EXPECT_TRUE(session.device.LiveLink(0)->WaitClosed());
}

TEST(LiveConcurrency, ASilentDeviceOrAStuckCallbackHoldsUpNobodyElse) {
    Blocker blocker;
    Watcher watcher;
    SimulatedDevice silent;
    Session session;
    Flood(session.device);
    silent.Ignore(1413);
    const DvrHandle silentLogin = LogIn(silent);
    auto stuckOpen = std::async(std::launch::async, [&] { return OpenView(silentLogin); });
    silent.WaitFor(1413);
    const DvrHandle stuck = OpenView(session.login, {0});
    NET_SDK_SetRealDataCallBack(stuck, BlockRaw, &blocker);
    EXPECT_TRUE(blocker.WaitEntered());
    auto stuckRemoval = std::async(std::launch::async, NET_SDK_DelRealDataCallBack, stuck, BlockRaw, nullptr);

    const DvrHandle play = OpenView(session.login, {1});
    NET_SDK_SetRealDataCallBack(play, Watcher::OnBlock, &watcher);
    EXPECT_TRUE(watcher.WaitCalled());
    EXPECT_TRUE(NET_SDK_DelRealDataCallBack(play, Watcher::OnBlock, &watcher));
    EXPECT_TRUE(NET_SDK_StopRealPlay(play));

    EXPECT_EQ(stuckOpen.wait_for(Milliseconds(0)), std::future_status::timeout);
    blocker.Release();
    NET_SDK_Logout(silentLogin);
}

TEST(LiveConcurrency, ALogoutEndsAnOpenThatWaits) {
    for (const uint16_t heldStep : kOpenSteps) {
        Session session;
        session.device.Hold(heldStep);
        const auto open = [&] { return OpenView(session.login, {}, 0x7FFFFFFF); };
        auto first = std::async(std::launch::async, open);
        auto second = std::async(std::launch::async, open);
        session.device.WaitFor(heldStep);
        EXPECT_TRUE(NET_SDK_Logout(session.login));
        EXPECT_EQ(first.get(), 0U);
        EXPECT_EQ(second.get(), 0U);
        EXPECT_TRUE(Eventually([&] { return session.device.OpenConnections() == 0; }));
    }
}

TEST(LiveConcurrency, NoStreamSurvivesALogoutThatRacesWithItsStart) {
    SimulatedDevice device;
    Flood(device);
    const ScopedLibrary library;
    for (size_t round = 0; round < 30; ++round) {
        const DvrHandle login = LogIn(device);
        device.ClearRequests();
        auto view = std::async(std::launch::async, [&] { return OpenView(login); });
        auto face = std::async(std::launch::async, NET_SDK_FaceDetectMsg, login, nullptr, nullptr);
        auto talk = std::async(std::launch::async, NET_SDK_StartVoiceCom_MR, login, nullptr, nullptr, 1, 0,
                               nullptr, nullptr);
        device.WaitFor([](const Request&) { return true; }, round % 6);
        ASSERT_TRUE(NET_SDK_Logout(login));

        const std::array handles = {view.get(), face.get(), talk.get()};
        EXPECT_FALSE(NET_SDK_StopRealPlay(handles[0]));
        EXPECT_FALSE(NET_SDK_StopFaceMsg(handles[1]));
        EXPECT_FALSE(NET_SDK_StopVoiceCom(handles[2], 0));
        ASSERT_TRUE(Eventually([&] { return device.OpenConnections() == 0; }));
    }
}

TEST(LiveConcurrency, ACallbackThatBreaksTheRulesAndEndsItsOwnViewDoesNoHarm) {
    struct Quitter {
        static int32_t OnFrame(DvrHandle play, const FrameInfo*, void* user) {
            auto& self = *static_cast<Quitter*>(user);
            NET_SDK_DelRealDataCallBack_EX(play, OnFrame, user);
            self.results.Add(self.login != 0 ? NET_SDK_Logout(self.login) : NET_SDK_StopRealPlay(play));
            return 1;
        }

        DvrHandle login = 0;
        Collector<DvrBool> results;
    };
    for (const bool logsOut : {false, true}) {
        Quitter quitter;
        {
            Session session;
            quitter.login = logsOut ? session.login : 0;
            const DvrHandle play = OpenView(session.login);
            NET_SDK_SetRealDataCallBack_EX(play, Quitter::OnFrame, &quitter);
            const LinkPtr link = session.device.LiveLink(0);
            link->Send({.command = 1412, .body = EncodeUnits({AudioUnit({1}), AudioUnit({2})})});
            EXPECT_TRUE(link->WaitClosed());
            quitter.results.WaitFor(1);
            EXPECT_EQ(ErrorOf(NET_SDK_StopRealPlay(play)), -10003);
        }
        EXPECT_EQ(quitter.results.Items(), std::vector<DvrBool>{1});
    }
}

}  // namespace
}  // namespace dvrlink::test

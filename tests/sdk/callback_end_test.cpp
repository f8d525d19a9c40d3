#include <atomic>
#include <functional>

#include "sdk/playback/recording_host.h"
#include "support/overlap.h"
#include "support/temp_folder.h"

// Once the call that ends a callback has returned, that callback neither runs nor begins. Each test holds a
// library thread at a seam so that the ending call comes at the worst moment.
namespace dvrlink::test {
namespace {

constexpr uint16_t kAlarm = 1504;
constexpr uint16_t kPlaybackData = 1422;

void OnMessage(DvrHandle, char*, uint32_t, void* user) {
    static_cast<HostCalls*>(user)->Enter();
}

void OnLoss(DvrHandle, char*, uint32_t, void* user) {
    static_cast<HostCalls*>(user)->Enter();
}

void IgnoreMessage(DvrHandle, char*, uint32_t, void*) {}
void IgnoreLoss(DvrHandle, char*, uint32_t, void*) {}

int32_t OnPlaybackData(DvrHandle, uint32_t, const uint8_t*, uint32_t, void* user) {
    static_cast<HostCalls*>(user)->Enter();
    return 1;
}

void OnUpgrade(DvrHandle, DvrHandle, uint32_t, uint32_t, void* user) {
    static_cast<HostCalls*>(user)->Enter();
}

WireFrame Alarm() {
    return {.command = kAlarm, .body = EncodeReply({.payload = Bytes(44)})};
}

// The dispatcher has taken an alarm or a loss and copied its callback, but not yet called it, when the logout
// or the change of callback comes on another thread.
TEST(DispatcherCalls, NoneBeginsOnceTheLogoutOrTheChangeThatEndsItHasReturned) {
    enum class Via { Message, MessageData, Loss };
    const struct {
        const char* name;
        Via via;
        std::function<void(DvrHandle)> end;
    } cases[] = {
        {"a logout during an alarm", Via::Message, [](DvrHandle login) { NET_SDK_Logout(login); }},
        {"a logout during a loss", Via::Loss, [](DvrHandle login) { NET_SDK_Logout(login); }},
        {"the message callback removed", Via::Message,
         [](DvrHandle) { NET_SDK_SetDVRMessCallBack(nullptr, nullptr); }},
        {"the message data callback replaced", Via::MessageData,
         [](DvrHandle) { NET_SDK_SetDVRMessDataCallBack(IgnoreMessage, nullptr); }},
        {"the loss callback replaced", Via::Loss, [](DvrHandle) { NET_SDK_Init(IgnoreLoss, nullptr); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        HostCalls calls;
        const SimulatedDevice device;
        const ScopedLibrary library(row.via == Via::Loss ? OnLoss : nullptr, &calls);
        const DvrHandle login = LogIn(device);
        if (row.via == Via::Message) {
            NET_SDK_SetDVRMessCallBack(OnMessage, &calls);
        } else if (row.via == Via::MessageData) {
            NET_SDK_SetDVRMessDataCallBack(OnMessage, &calls);
        }
        ASSERT_TRUE(NET_SDK_SetupAlarmChan(login));
        SeamGate gate;
        gate.Hold("dispatcher.before_host_call");
        if (row.via == Via::Loss) {
            device.CommandLink()->Close();
        } else {
            device.CommandLink()->Send(Alarm());
        }
        ASSERT_TRUE(gate.WaitHeld("dispatcher.before_host_call"));
        int begunAtReturn = 0;
        {
            Overlap end(
                gate, [&] { row.end(login); }, [&] { return calls.Begun(); });
            ASSERT_TRUE(end.Settle("messages.await_delivery"));
            gate.Release("dispatcher.before_host_call");
            begunAtReturn = end.AtReturn();
        }
        NET_SDK_Cleanup();  // which waits for the dispatcher
        EXPECT_EQ(calls.Begun(), begunAtReturn);
    }
}

/// Ends the message callbacks and logs the device out from a callback, noting the results.
void EndAll(DvrHandle login, void* results) {
    auto& noted = *static_cast<Collector<DvrBool>*>(results);
    noted.Add(NET_SDK_SetDVRMessCallBack(nullptr, nullptr));
    noted.Add(NET_SDK_SetDVRMessDataCallBack(nullptr, nullptr));
    noted.Add(NET_SDK_Logout(login));
}

void EndAllOnMessage(DvrHandle login, char*, uint32_t, void* results) {
    EndAll(login, results);
}

void EndAllOnLoss(DvrHandle login, char*, uint32_t, void* results) {
    EndAll(login, results);
}

TEST(DispatcherCalls, MayEndThemselvesAndLogTheirDeviceOutWithoutWaitingForThemselves) {
    for (const bool onLoss : {false, true}) {
        SCOPED_TRACE(onLoss ? "from the loss callback" : "from the message callback");
        Collector<DvrBool> results;
        HostCalls dataCalls;
        const SimulatedDevice device;
        const ScopedLibrary library(onLoss ? EndAllOnLoss : nullptr, &results);
        const DvrHandle login = LogIn(device);
        if (onLoss) {
            device.CommandLink()->Close();
        } else {
            NET_SDK_SetDVRMessCallBack(EndAllOnMessage, &results);
            NET_SDK_SetDVRMessDataCallBack(OnMessage, &dataCalls);
            ASSERT_TRUE(NET_SDK_SetupAlarmChan(login));
            device.CommandLink()->Send(Alarm());
        }
        EXPECT_EQ(results.WaitFor(3), (std::vector<DvrBool>{1, 1, 1}));
        EXPECT_EQ(dataCalls.Begun(), 0);
    }
}

// The stop has taken the handle but closed nothing yet, and the host's data callback is running, when the
// logout or the clean-up comes on another thread.
TEST(PlaybackCallbacks, NoneRunsOnceALogoutOrCleanUpThatOverlapsAStopHasReturned) {
    const struct {
        const char* name;
        std::function<void(DvrHandle)> close;
    } closers[] = {{"the logout", [](DvrHandle login) { NET_SDK_Logout(login); }},
                   {"the clean-up", [](DvrHandle) { NET_SDK_Cleanup(); }}};
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        HostCalls calls;
        Session session;
        const RecordFileInfo info = InfoOf(Minute(0, {}));
        SeamGate gate;
        gate.Hold("host.callback");
        const DvrHandle playBack =
            NET_SDK_PlayBackByName(session.login, &info, nullptr, OnPlaybackData, &calls);
        ASSERT_NE(playBack, 0U);
        session.device.PlaybackLink()->Send({.camera = 1, .command = kPlaybackData, .body = Bytes(5000)});
        ASSERT_TRUE(gate.WaitHeld("host.callback"));

        gate.Hold("playback.stop_taken");
        const Overlap stop(
            gate, [&] { NET_SDK_StopPlayBack(playBack); }, [] { return 0; });
        ASSERT_TRUE(gate.WaitHeld("playback.stop_taken"));
        Overlap closing(
            gate, [&] { close(session.login); }, [&] { return calls.Running(); });
        ASSERT_TRUE(closing.Settle("playback.close_awaits_stops"));
        gate.Release("playback.stop_taken");
        gate.Release("host.callback");
        EXPECT_EQ(closing.AtReturn(), 0) << "a callback was running when it returned";
    }
}

// The device refuses a playback's start once its first data has come, whose callback runs. The failed start
// has taken its playback back and closed nothing yet when the logout comes on another thread.
TEST(PlaybackCallbacks, NoneRunsOnceALogoutThatOverlapsTheEndOfAFailedStartHasReturned) {
    constexpr uint32_t kStartOperation = 0;
    HostCalls calls;
    Session session;
    Collector<Request> starts;
    session.device.On(kControl, [&](const Request& request) {
        request.Word(0) == kStartOperation ? starts.Add(request) : session.device.AnswerByDefault(request);
    });
    const RecordFileInfo info = InfoOf(Minute(0, {}));
    SeamGate gate;
    gate.Hold("host.callback");
    const Overlap start(
        gate,
        [&] {
            EXPECT_EQ(ErrorOf(NET_SDK_PlayBackByName(session.login, &info, nullptr, OnPlaybackData, &calls)),
                      -11501);
        },
        [] { return 0; });
    ASSERT_EQ(starts.WaitFor(1).size(), 1U);
    session.device.PlaybackLink()->Send({.camera = 1, .command = kPlaybackData, .body = Bytes(5000)});
    ASSERT_TRUE(gate.WaitHeld("host.callback"));
    gate.Hold("playback.failed_start_taken");
    starts.Items().front().ReplyStatus(109);
    ASSERT_TRUE(gate.WaitHeld("playback.failed_start_taken"));

    Overlap logout(
        gate, [&] { NET_SDK_Logout(session.login); }, [&] { return calls.Running(); });
    ASSERT_TRUE(logout.Settle("playback.close_awaits_stops"));
    gate.Release("playback.failed_start_taken");
    gate.Release("host.callback");
    EXPECT_EQ(logout.AtReturn(), 0) << "a callback was running when it returned";
}

/// A playback host whose data callback first ends its own playback, or logs its device out, and then goes on.
struct SelfEndingHost {
    static int32_t OnData(DvrHandle playBack, uint32_t, const uint8_t*, uint32_t, void* user) {
        auto& host = *static_cast<SelfEndingHost*>(user);
        if (!host.ended.exchange(true)) {
            host.logOut ? NET_SDK_Logout(host.login) : NET_SDK_StopPlayBack(playBack);
            host.calls.Enter();
        }
        return 1;
    }

    const bool logOut;
    DvrHandle login = 0;
    std::atomic<bool> ended = false;
    HostCalls calls;
};

// The callback has stopped its playback or logged out, which cannot wait for the callback's own thread, and
// is still running when the logout or the clean-up comes on another thread.
TEST(PlaybackCallbacks, NoneRunsOnceALogoutOrCleanUpAfterTheCallbacksOwnEndHasReturned) {
    const struct {
        const char* name;
        bool logOut;
        std::function<void(DvrHandle)> close;
    } cases[] = {
        {"a stop, then the logout", false, [](DvrHandle login) { NET_SDK_Logout(login); }},
        {"a stop, then the clean-up", false, [](DvrHandle) { NET_SDK_Cleanup(); }},
        {"a logout, then the clean-up", true, [](DvrHandle) { NET_SDK_Cleanup(); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        SelfEndingHost host{.logOut = row.logOut};
        Session session;
        host.login = session.login;
        const RecordFileInfo info = InfoOf(Minute(0, {}));
        SeamGate gate;
        gate.Hold("host.callback");
        ASSERT_NE(NET_SDK_PlayBackByName(session.login, &info, nullptr, SelfEndingHost::OnData, &host), 0U);
        session.device.PlaybackLink()->Send({.camera = 1, .command = kPlaybackData, .body = Bytes(5000)});
        ASSERT_TRUE(gate.WaitHeld("host.callback"));

        Overlap closing(
            gate, [&] { row.close(session.login); }, [&] { return host.calls.Running(); });
        ASSERT_TRUE(closing.Settle("playback.close_awaits_stops"));
        gate.Release("host.callback");
        EXPECT_EQ(closing.AtReturn(), 0) << "a callback was running when it returned";
    }
}

// The logout on another thread has taken the device, or the device's uploads, and closed nothing yet, and a
// callback of one of its streams runs on that stream's own thread, when the clean-up comes.
TEST(CleanUp, ReturnsOnlyOnceALogoutUnderWayHasEndedTheCallbacksOfItsStreams) {
    const TempFolder folder;
    const std::string image = folder.Path("image.bin");
    WriteWholeFile(image, PatternBytes(70000));
    const RecordFileInfo recording = InfoOf(Minute(0, {}));
    const struct {
        const char* name;
        std::function<bool(Session&, HostCalls&)> start;
        const char* logoutHeld;
    } streams[] = {
        {"an upload",
         [&](Session& session, HostCalls& calls) {
             return NET_SDK_Upgrade(session.login, image.c_str(), 7, OnUpgrade, &calls, 3) != 0;
         },
         "upgrades.device_closes_taken"},
        {"a playback",
         [&](Session& session, HostCalls& calls) {
             const bool started =
                 NET_SDK_PlayBackByName(session.login, &recording, nullptr, OnPlaybackData, &calls) != 0;
             session.device.PlaybackLink()->Send(
                 {.camera = 1, .command = kPlaybackData, .body = Bytes(5000)});
             return started;
         },
         "manager.logout_taken"},
    };
    for (const auto& stream : streams) {
        SCOPED_TRACE(stream.name);
        HostCalls calls;
        Session session;
        SeamGate gate;
        gate.Hold("host.callback");
        ASSERT_TRUE(stream.start(session, calls));
        ASSERT_TRUE(gate.WaitHeld("host.callback"));

        gate.Hold(stream.logoutHeld);
        const Overlap logout(
            gate, [&] { NET_SDK_Logout(session.login); }, [] { return 0; });
        ASSERT_TRUE(gate.WaitHeld(stream.logoutHeld));
        Overlap cleanUp(
            gate, [] { NET_SDK_Cleanup(); }, [&] { return calls.Running(); });
        ASSERT_TRUE(cleanUp.Settle("manager.cleanup_awaits_logouts"));
        gate.Release(stream.logoutHeld);
        gate.Release("host.callback");
        EXPECT_EQ(cleanUp.AtReturn(), 0) << "a callback was running when it returned";
    }
}

}  // namespace
}  // namespace dvrlink::test

#include "sdk/control/control_frames.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

TEST(ControlTiming, EachRequestWaitsItsTimeForASilentDevice) {
    const TempFolder folder;
    const std::string path = folder.Path("image.bin");
    WriteWholeFile(path, PatternBytes(10));
    Bytes buffer(1024);
    uint32_t length = 0;
    const struct {
        uint16_t command;
        uint32_t waitMs;
        std::function<bool(DvrHandle)> call;
    } cases[] = {
        {1562, 2000, [&](DvrHandle h) { return NET_SDK_MakeKeyFrame(h, 0, 0); }},
        {1572, 5000, [&](DvrHandle h) { return NET_SDK_SerialWrite(h, 0, "a", 1); }},
        {1570, 2000, [&](DvrHandle h) { return NET_SDK_SerialRead(h, 0, buffer.data(), 1, &length); }},
        {1900, 2000, [&](DvrHandle h) { return NET_SDK_GetMusicConfig(h, buffer.data(), 1024, &length, 0); }},
        {1560, 8000, [&](DvrHandle h) { return NET_SDK_CatchPic(h, -1, path.c_str()); }},
        {1654, 3000, [&](DvrHandle h) { return NET_SDK_CheckUpgradeFromServer(h, nullptr, 3000) != -1; }},
        {1520, 8000, [&](DvrHandle h) { return NET_SDK_StartUpgrade(h, 10, 0, nullptr, nullptr); }},
        {1520, 30000, [&](DvrHandle h) { return NET_SDK_Upgrade(h, path.c_str(), 0, nullptr, nullptr, 0); }},
    };
    for (const auto& c : cases) {
        TestClock clock;
        Session s;
        s.device.Ignore(c.command);
        const auto outcome = clock.RunFast([&] { return c.call(s.login) ? 0 : NET_SDK_GetLastError(); });
        EXPECT_EQ(outcome.result, -10005) << c.command;
        EXPECT_GE(outcome.elapsedMs, c.waitMs) << c.command;
    }
}

TEST(ControlTiming, AFileTransferFailsWithoutAnAcknowledgement) {
    const TempFolder folder;
    const std::string path = folder.Path("image.bin");
    WriteWholeFile(path, PatternBytes(70000));
    TestClock clock;
    Session s;
    s.device.Ignore(1522);
    const uint32_t begin = OSGetTickCount();
    const DvrHandle upgrade = NET_SDK_Upgrade(s.login, path.c_str(), 0, nullptr, nullptr, 0);
    const auto failed = [&] { return Eventually([&] { return NET_SDK_GetUpgradeState(upgrade) == 3; }); };
    EXPECT_TRUE(clock.RunFast(failed).result);
    EXPECT_GE(OSGetTickCount() - begin, 20000U);
    EXPECT_EQ(s.device.Count(1522), 1U);
}

TEST(ControlTiming, AnUnacknowledgedLastPieceIsNeverCalledComplete) {
    const TempFolder folder;
    const std::string path = folder.Path("image.bin");
    const Bytes content = PatternBytes(40000);
    WriteWholeFile(path, content);
    DvrMusicFile music{};
    path.copy(music.path, sizeof music.path - 1);
    const auto failed = [](DvrHandle upgrade) {
        return Eventually([&] { return NET_SDK_GetUpgradeState(upgrade) == 3; });
    };
    const auto pushFails = [&](DvrHandle upgrade) {
        return NET_SDK_SendUpgradeData(upgrade, content.data(), 7232) == -1 &&
               NET_SDK_GetLastError() == -10005;
    };
    const struct {
        uint16_t command;
        std::function<DvrHandle(DvrHandle)> start;
        std::function<bool(DvrHandle)> fail;
    } cases[] = {
        {1522, [&](DvrHandle h) { return NET_SDK_Upgrade(h, path.c_str(), 0, nullptr, nullptr, 0); }, failed},
        {1674, [&](DvrHandle h) { return NET_SDK_Front_Upgrade(h, path.c_str(), 0, nullptr, nullptr, 0); },
         failed},
        {1902, [&](DvrHandle h) { return NET_SDK_UpGradeMusicFile(h, &music, nullptr, nullptr); }, failed},
        {1522,
         [&](DvrHandle h) {
             const DvrHandle upgrade = NET_SDK_StartUpgrade(h, 40000, 0, nullptr, nullptr);
             EXPECT_EQ(NET_SDK_SendUpgradeData(upgrade, content.data(), 32768), 32768);
             return upgrade;
         },
         pushFails},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        TestClock clock;
        Session s;
        s.device.On(c.command, [](const Request& request) {
            if (!request.IsFilePiece() || request.requestId == 0) {
                request.Reply();
            }
        });
        const DvrHandle upgrade = c.start(s.login);
        EXPECT_TRUE(clock.RunFast([&] { return c.fail(upgrade); }).result);
        EXPECT_EQ(NET_SDK_CloseUpgradeHandle(upgrade), 1);
        Settle(s.login);
        EXPECT_EQ(s.device.Requests(&Request::IsFilePiece).size(), 2U);
    }
}

TEST(ControlTiming, ALateAcknowledgementDoesNotAnswerTheNextPiece) {
    TestClock clock;
    Session s;
    s.device.Ignore(1522);
    const DvrHandle upgrade = NET_SDK_StartUpgrade(s.login, 10, 0, nullptr, nullptr);
    const auto push = [&] {
        return NET_SDK_SendUpgradeData(upgrade, "a", 1) == 1 ? 0 : NET_SDK_GetLastError();
    };
    const auto first = clock.RunFast(push);
    EXPECT_EQ(first.result, -10005);
    EXPECT_GE(first.elapsedMs, 20000U);

    const Request overdue = s.device.WaitFor(1522);
    s.device.On(1522, [overdue](const Request&) { overdue.Reply(); });
    EXPECT_EQ(clock.RunFast(push, [&] { return s.device.Count(1522) == 2; }).result, -10005);

    s.device.Restore(1522);
    EXPECT_EQ(push(), 0);
}

/// Stops the library's time, for a transfer that a busy machine may not finish within the request's wait.
struct StoppedClock {
    StoppedClock() {
        OSSetTickSource([] { return uint32_t{1}; });
    }
    ~StoppedClock() { OSSetTickSource(nullptr); }
};

TEST(ControlTiming, SeveralPicturesMayTakeUp22MegabytesAndNoMore) {
    constexpr int32_t kLimit = 23068672;
    const Bytes part = PatternBytes(262144);
    Bytes buffer(kLimit + 1);
    const StoppedClock clock;
    Session s;
    for (const size_t excess : {0, 1}) {
        s.device.On(1560, [&, excess](const Request& request) {
            for (size_t sent = 0; sent < kLimit; sent += part.size()) {
                request.ReplyRaw(part);
            }
            request.ReplyRaw(Bytes(excess));
            request.ReplyRaw({});
        });
        uint32_t length = 0;
        EXPECT_EQ(NET_SDK_CatchPicInBuffer(s.login, -2, buffer.data(), kLimit + 1, &length), excess == 0);
        EXPECT_EQ(NET_SDK_GetLastError(), excess == 0 ? 0 : -11000);
        EXPECT_EQ(length, excess == 0 ? uint32_t{kLimit} : 0U);
    }
}

// Pieces 0 and 1 time out; their acknowledgements then come, one while each of the next two pieces waits.
// The pushes complete the file, so a piece taken for acknowledged would also send the end frame.
TEST(ControlTiming, EachLateAcknowledgementIsKnownForItsOwnPiece) {
    TestClock clock;
    Session s;
    s.device.Ignore(1522);
    const DvrHandle upgrade = NET_SDK_StartUpgrade(s.login, 1, 0, nullptr, nullptr);
    const auto push = [&] {
        return NET_SDK_SendUpgradeData(upgrade, "a", 1) == 1 ? 0 : NET_SDK_GetLastError();
    };
    const auto sent = [&](size_t count) { return [&, count] { return s.device.Count(1522) == count; }; };
    EXPECT_EQ(clock.RunFast(push).result, -10005);
    EXPECT_EQ(clock.RunFast(push, sent(2)).result, -10005);

    const std::vector<Request> overdue = {s.device.WaitFor(1522, 0), s.device.WaitFor(1522, 1)};
    for (const Request& late : overdue) {
        SCOPED_TRACE(late.requestId);
        s.device.On(1522, [late](const Request&) { late.Reply(); });
        const size_t before = s.device.Count(1522);
        EXPECT_EQ(clock.RunFast(push, sent(before + 1)).result, -10005);
        Settle(s.login);
        EXPECT_EQ(s.device.Count(1522), before + 1) << "no end frame follows an unacknowledged piece";
    }

    s.device.Restore(1522);
    EXPECT_EQ(push(), 0);
    Settle(s.login);
    const std::vector<Request> frames = s.device.Requests(1522);
    ASSERT_EQ(frames.size(), 6U);
    EXPECT_EQ(frames[4].requestId, 4U);
    EXPECT_FALSE(frames[4].endFlag);
    EXPECT_TRUE(frames[5].endFlag);
}

}  // namespace
}  // namespace dvrlink::test

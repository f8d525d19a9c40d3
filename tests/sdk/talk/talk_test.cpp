/*
 * Checks the two-way audio calls of the library against a simulated device, both by return value
 * and error code and by the requests that arrive. A talk starts with request 1434, which opens a
 * link of its own, then 1430 starts it and later stops it, while audio travels as 1432 to the
 * device and 1433 to the host. Tests pick requests by command and by their place among those of
 * that command, so an added or dropped call shifts the numbers that follow.
 */
#include <cstring>

#include "sdk/stream_fixture.h"

namespace dvrlink::test {
namespace {

// Mode 1 without an extension or date is the plain case that the tests share. A failed start gives
// 0.
DvrHandle StartTalk(DvrHandle login, VoiceDataCallBack callback = nullptr, void* user = nullptr,
                    uint32_t mode = 1) {
    return NET_SDK_StartVoiceCom_MR(login, callback, user, mode, 0, nullptr, nullptr);
}

TEST(Talk, SendsEachFormOfItsRequestsByteForByte) {
    const Bytes extension = PatternBytes(20);
    const Bytes zeros(20);
    // The bind repeats the third number of the format and adds the fourth: {64, 44100, 16, 7}
    // gives 16, 16, 7, and the default {128, 8000, 8, 11} gives 8, 8, 11.
    const Bytes bind = Words({2, 0, 16, 16, 7});
    // Modes 1 to 3 start with the format set by NET_SDK_SetTalkMode. Modes 0 and 4 start with the
    // fixed one, and so does each stop, whatever the start used.
    const auto own = [](uint32_t operation) { return Words({operation, 64, 44100, 16, 7}); };
    const auto fixed = [](uint32_t operation) { return Words({operation, 128, 8000, 8, 11}); };
    // The date decides whether 20 more bytes follow in mode 3: with 20241124 there are none, with
    // 20241125 they are there. Bind and start then carry the caller's block, or zeros if it gave
    // none, while the stop carries zeros in both cases. Mode 4 adds zeros to the start alone, even
    // though a block was passed, and mode 1 adds nothing even with a later date.
    const struct {
        uint32_t mode;
        uint32_t camera;
        const char* date;
        bool withExtension;
        Bytes bind, start, stop;
    } cases[] = {
        {0, 0, nullptr, false, bind, fixed(1), fixed(1)},
        {0, 3, nullptr, false, bind, fixed(6), fixed(6)},
        {1, 0, "20250101", true, bind, own(0), fixed(1)},
        {1, 0xFFFFFFFF, nullptr, false, bind, own(0), fixed(1)},
        {2, 3, nullptr, false, bind, own(4), fixed(6)},
        {3, 0, nullptr, true, bind, own(5), fixed(6)},
        {3, 2, "20241124", true, bind, own(5), fixed(6)},
        {3, 2, "20241125", true, Concat({bind, extension}), Concat({own(5), extension}),
         Concat({fixed(6), zeros})},
        {3, 2, "2025-01-01 and more than fits", false, Concat({bind, zeros}), Concat({own(5), zeros}),
         Concat({fixed(6), zeros})},
        {4, 0, "20241125", true, bind, Concat({fixed(6), zeros}), fixed(1)},
    };
    DvrTalkExtension block;
    std::memcpy(&block, extension.data(), sizeof(block));
    const DvrTalkFormat format{{64, 44100, 16, 7}};
    Session session;
    ASSERT_EQ(NET_SDK_SetTalkMode(session.login, &format), 1);
    // A null format is refused and leaves the earlier one in force, since the cases below still
    // expect its numbers.
    EXPECT_EQ(ErrorOf(NET_SDK_SetTalkMode(session.login, nullptr)), -10002);
    uint32_t index = 0;
    for (const auto& form : cases) {
        SCOPED_TRACE(index);
        const DvrHandle talk =
            NET_SDK_StartVoiceCom_MR(session.login, nullptr, nullptr, form.mode, form.camera,
                                     form.withExtension ? &block : nullptr, form.date);
        ASSERT_EQ(NET_SDK_StopVoiceCom(talk, 99), 1);
        // Each case sends one bind but two 1430 requests, a start and a stop. For index 2 they are
        // bind 2 and requests 4 and 5, and the start carries the number 3 where the stop carries
        // 0.
        EXPECT_EQ(session.device.WaitFor(1434, index).raw, RequestBytes(1434, 0, form.mode == 2, form.bind));
        EXPECT_EQ(session.device.WaitFor(1430, 2 * index).raw,
                  RequestBytes(1430, index + 1, form.camera, form.start));
        EXPECT_EQ(session.device.WaitFor(1430, 2 * index + 1).raw,
                  RequestBytes(1430, 0, form.camera, form.stop));
        EXPECT_TRUE(session.device.TalkLink()->WaitClosed());
        ++index;
    }
}

TEST(Talk, CarriesAudioInBothDirections) {
    struct Heard {
        DvrHandle talk;
        uint8_t flag;
        Bytes audio;
        bool operator==(const Heard&) const = default;
    };
    const VoiceDataCallBack hear = [](DvrHandle talk, const uint8_t* data, uint32_t length, uint8_t flag,
                                      void* user) {
        static_cast<Collector<Heard>*>(user)->Add({talk, flag, ToBytes(data, length)});
    };
    Collector<Heard> heard;
    Session session;
    const DvrHandle talk = StartTalk(session.login, hear, &heard);
    // No format was set in this session, so both requests show the default one.
    EXPECT_EQ(session.device.WaitFor(1434).Payload(), Words({2, 0, 8, 8, 11}));
    EXPECT_EQ(session.device.WaitFor(1430).Payload(), Words({0, 128, 8000, 8, 11}));
    const LinkPtr link = session.device.TalkLink();
    // A frame without a body must not reach the callback. If it did, it would come first in the
    // list and the comparison at the end would fail.
    link->Send({.command = 1433});

    std::vector<Heard> expected;
    for (uint32_t i = 0; i < 50; ++i) {
        const Bytes audio = PatternBytes(320, i);
        EXPECT_EQ(NET_SDK_VoiceComSendData(talk, audio.data(), 320), 1);
        const Request sent = session.device.WaitFor(1432, i);
        // Audio goes out under a head of five words, with the command in the upper half of the
        // fourth and the length in the fifth.
        EXPECT_EQ(sent.raw,
                  Concat({Words({0xFF, SimulatedDevice::kFirstSession, 0, 1432U << 16, 320}), audio}));
        EXPECT_EQ(sent.link, link);
        // The lengths run from 1 to 50 bytes and the pattern changes with each, so lost, merged or
        // reordered frames would show.
        expected.push_back({talk, 1, PatternBytes(1 + i, i)});
        link->Send({.camera = static_cast<uint8_t>(i), .command = 1433, .body = expected.back().audio});
    }
    EXPECT_TRUE(heard.WaitFor(expected.size()) == expected);
}

TEST(Talk, TheCallbackMaySendBeforeTheStartHasReturned) {
    const VoiceDataCallBack echo = [](DvrHandle talk, const uint8_t* data, uint32_t length, uint8_t, void*) {
        NET_SDK_VoiceComSendData(talk, data, length);
    };
    Session session;
    // With the answer to 1430 held back, the start cannot return, so it needs a thread of its own.
    // The echo has to arrive before Release, which proves that the handle given to the callback
    // already works by then.
    session.device.Hold(1430);
    auto start = std::async(std::launch::async, [&] { return StartTalk(session.login, echo); });
    session.device.WaitFor(1430);
    session.device.TalkLink()->Send({.command = 1433, .body = {1, 2, 3}});
    EXPECT_EQ(session.device.WaitFor(1432).body, (Bytes{1, 2, 3}));
    session.device.Release(1430);
    EXPECT_NE(start.get(), 0U);
}

TEST(Talk, ADeviceHasOneTalkWhichTheLogoutEnds) {
    Session session;
    PlantError(session.login);
    const DvrHandle talk = StartTalk(session.login);
    // A start that succeeds clears the error planted before it.
    EXPECT_EQ(NET_SDK_GetLastError(), 0);
    const DvrHandle ofOtherLogin = StartTalk(LogIn(session.device));
    // A second talk on the same login gives 0 and leaves the last error as it was. The count of
    // two binds at the end shows that this attempt never reached the device, while the other login
    // got a talk of its own.
    const SdkErrorCode planted = PlantError(session.login);
    EXPECT_EQ(ErrorOf(StartTalk(session.login)), planted);
    session.device.TalkLink()->Send({.command = 1433, .body = {1}});  // for no callback
    EXPECT_TRUE(NET_SDK_VoiceComSendData(talk, "a", 1));

    NET_SDK_Logout(session.login);
    // Requests 0 and 1 are the starts of the two talks, so number 2 is the stop that the logout
    // sent for the first.
    EXPECT_EQ(session.device.WaitFor(1430, 2).raw, RequestBytes(1430, 0, 0, Words({1, 128, 8000, 8, 11})));
    EXPECT_TRUE(session.device.TalkLink(SimulatedDevice::kFirstSession)->WaitClosed());
    EXPECT_EQ(ErrorOf(NET_SDK_StopVoiceCom(talk, 0)), -1);
    // Logging out one login leaves the talk of the other running, to be stopped by its own handle.
    EXPECT_TRUE(NET_SDK_StopVoiceCom(ofOtherLogin, 0));
    EXPECT_EQ(session.device.Count(1434), 2U);
}

TEST(Talk, AFailedStartKeepsItsCodeAndIsUndone) {
    CuttableSession session;
    // The planted error ensures that the code read afterwards comes from this start. The talk link
    // must close each time, or a failed start would leave it behind.
    const auto expectFailure = [&](SdkErrorCode error, uint32_t mode = 1) {
        PlantError(session.login);
        EXPECT_EQ(ErrorOf(StartTalk(session.login, nullptr, nullptr, mode)), error);
        EXPECT_TRUE(session.device.TalkLink()->WaitClosed());
    };
    session.device.Refuse(1434, 112);
    expectFailure(-11200);
    session.device.Restore(1434);

    session.device.Refuse(1430, 112);
    expectFailure(-11318);
    // The bind had been accepted, so the refused start is followed by a stop, whose first word is
    // 1.
    EXPECT_EQ(session.device.WaitFor(1430, 1).Word(0), 1U);
    session.device.On(1430, [](const Request& request) { request.ReplyRaw({}); });
    expectFailure(-11000);
    session.device.Restore(1430);

    expectFailure(-11200, 5);
    EXPECT_TRUE(NET_SDK_StopVoiceCom(StartTalk(session.login), 0));
    session.CutCommandConnection();
    expectFailure(-11200);
    // Each attempt sent a bind, even the one with the unknown mode 5 and the one after the cut:
    // five failures and one success make six.
    EXPECT_EQ(session.device.Count(1434), 6U);
}

TEST(Talk, ABindReplyThatIsNotExactlyAHeadIsAnAcceptance) {
    Session session;
    // One body is empty. The other is 20 bytes long and contains the 112 that serves as a refusal
    // elsewhere, yet both let the talk start.
    for (const Bytes& body : {Bytes(), Words({0, 112, 0, 0, 0})}) {
        session.device.On(1434, [body](const Request& request) { request.ReplyRaw(body); });
        EXPECT_TRUE(NET_SDK_StopVoiceCom(StartTalk(session.login), 0));
    }
}

TEST(Talk, ASendIsTrueOnlyWhenTheAudioWentOut) {
    Session session;
    const DvrHandle talk = StartTalk(session.login);
    EXPECT_EQ(ErrorOf(NET_SDK_VoiceComSendData(talk, nullptr, 1)), -1);
    EXPECT_EQ(ErrorOf(NET_SDK_VoiceComSendData(talk, "a", 0)), -1);
    session.device.TalkLink()->Close();
    // The library may notice the closed link only after a while, so the send is repeated until it
    // reports -11203. The handle outlives the link: only after the stop does a send give -1.
    EXPECT_TRUE(Eventually([&] { return ErrorOf(NET_SDK_VoiceComSendData(talk, "a", 1)) == -11203; }));
    EXPECT_TRUE(NET_SDK_StopVoiceCom(talk, 0));
    EXPECT_EQ(ErrorOf(NET_SDK_VoiceComSendData(talk, "a", 1)), -1);
}

TEST(Talk, TheStopWaitsForTheCallbackAndEndsASenderOnAnotherThread) {
    const VoiceDataCallBack block = [](DvrHandle, const uint8_t*, uint32_t, uint8_t, void* user) {
        static_cast<Blocker*>(user)->Block();
    };
    // Declared before the session, so it is destroyed after it and outlives any callback that
    // still uses it.
    Blocker blocker;
    Session session;
    const DvrHandle talk = StartTalk(session.login, block, &blocker);
    // The loop ends only when the handle is no longer known. The thread is joined at the end of
    // the test, so a stop that left the handle valid would hang here.
    const std::jthread sender([talk] {
        while (ErrorOf(NET_SDK_VoiceComSendData(talk, "audio", 5)) != -1) {
            std::this_thread::yield();
        }
    });
    session.device.TalkLink()->Send({.command = 1433, .body = {1}});
    EXPECT_TRUE(blocker.IsAwaitedBy([&] { return NET_SDK_StopVoiceCom(talk, 0); }));
}

}  // namespace
}  // namespace dvrlink::test

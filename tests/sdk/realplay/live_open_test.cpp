/*
 * Tests how opening a live view fails: bad arguments, a device that refuses, cuts short or
 * withholds an answer, and lost connections. An open sends the bind 1413 on a connection of its
 * own and then the start 1410 on the command connection, so a step that fails has to undo the ones
 * before it. ErrorOf turns each outcome into a code, with 1 for success. The last tests withhold,
 * misplace or overlap answers to see that each open takes its own.
 */
#include "sdk/stream_fixture.h"

namespace dvrlink::test {
namespace {

// Passed to OpenView as the wait for an answer, so that a withheld reply costs 200 ms instead of
// the default five seconds.
constexpr uint32_t kShortWaitMs = 200;

TEST(LiveOpen, RefusesWhatCannotBeOpenedWithoutAskingTheDevice) {
    // These channels add up to 100, yet camera 95 is the last that opens and 96 is refused. The
    // small device has 3 + 1 = 4 channels, so 3 opens and 4 does not.
    Session session({.firstChannels = 90, .secondChannels = 10});
    SimulatedDevice small({.firstChannels = 3, .secondChannels = 1});
    const DvrHandle smallLogin = LogIn(small);
    ASSERT_NE(OpenView(session.login, {95, 0}), 0U);
    ASSERT_NE(OpenView(smallLogin, {3, 0}), 0U);
    // Camera 95 was opened above with 0 as its second value, so {95, 1} shows that this value
    // counts in the limit too.
    const struct {
        DvrHandle login;
        RealPlayClientInfo client;
        SdkErrorCode error;
    } cases[] = {
        {session.login, {95, 1}, -11200},      {session.login, {32, 0, 2}, -10002},
        {session.login, {96, 0}, -11200},      {session.login, {0, 4, 2}, -10002},
        {session.login, {0xFFFFFFFF}, -11200}, {session.login + 1, {0, 0}, -10003},
        {smallLogin, {4, 0}, -11200},
    };
    for (const auto& [login, client, error] : cases) {
        EXPECT_EQ(ErrorOf(OpenView(login, client)), error) << "camera " << client.channel;
    }
    EXPECT_EQ(ErrorOf(NET_SDK_RealPlay(session.login, nullptr, 0)), -10002);
    // Each device has accepted one connection for its login and one for the view that did open, 2
    // x 2 = 4. A fifth would mean that a refused open had connected first.
    EXPECT_EQ(session.device.AcceptedConnections() + small.AcceptedConnections(), 4U);
}

TEST(LiveOpen, AFailedStepGivesItsCodeAndLeavesNothingBehind) {
    const auto refuse = [](uint32_t status) {
        return [=](const Request& request) { request.ReplyStatus(status); };
    };
    // Two words are only 8 bytes, too few for a reply, and must give -11000 at either step.
    const auto cutShort = [](const Request& request) { request.ReplyRaw(Words({0, 100})); };
    const struct {
        uint16_t command;
        SimulatedDevice::Handler answer;
        SdkErrorCode error;
    } cases[] = {
        {1413, refuse(112), -11502}, {1413, cutShort, -11000}, {1410, refuse(112), -11318},
        {1410, refuse(999), -10009}, {1410, cutShort, -11000},
    };
    for (const auto& [command, answer, error] : cases) {
        SCOPED_TRACE(testing::Message() << command << " " << error);
        Session session;
        session.device.On(command, answer);
        EXPECT_EQ(ErrorOf(OpenView(session.login, {2})), error);
        EXPECT_TRUE(session.device.LiveLink(2)->WaitClosed());
        // The bind had succeeded when the start failed, so the device is also told to stop:
        // request 1 of command 1410 carries operation 1 for camera 2.
        if (command == 1410) {
            EXPECT_EQ(session.device.WaitFor(1410, 1).Payload(), Words({1, 2, 0, 0, 0}));
        }

        // A second bind proves that the failed view was not kept. Had it been, this open would
        // have shared it and the count would still be 1.
        session.device.Restore(command);
        EXPECT_NE(OpenView(session.login, {2}), 0U);
        EXPECT_EQ(session.device.Count(1413), 2U);
    }
}

TEST(LiveOpen, FailsWhenAConnectionIsMissing) {
    CuttableSession session;
    session.CutCommandConnection();
    // The view's own connection is still made, but the start has no command connection to go out
    // on. The open gives -1 and has to close what it had connected.
    EXPECT_EQ(ErrorOf(OpenView(session.login)), -1);
    EXPECT_TRUE(session.device.LiveLink(0)->WaitClosed());
    EXPECT_EQ(ErrorOf(NET_SDK_PTZControl(session.login, 0, 0, 0, 0, 0, 0)), -11200);
    EXPECT_EQ(ErrorOf(NET_SDK_FaceDetectMsg(session.login, nullptr, nullptr)), -1);
    EXPECT_TRUE(session.device.FaceLink()->WaitClosed());

    // From here on no new connection can be made, so both calls fail at their first step, each
    // with its own code.
    session.device.StopListening();
    EXPECT_EQ(ErrorOf(OpenView(session.login)), -11202);
    EXPECT_EQ(ErrorOf(NET_SDK_FaceDetectMsg(session.login, nullptr, nullptr)), -11200);
}

TEST(LiveOpen, ALateReplyDoesNotAnswerTheNextBind) {
    Session session;
    session.device.Ignore(1413);
    EXPECT_EQ(ErrorOf(OpenView(session.login, {0}, kShortWaitMs)), -10005);
    const Request first = session.device.WaitFor(1413);

    // The open blocks until it is answered, so it runs on another thread while this one plays the
    // device.
    auto second = std::async(std::launch::async, [&] { return ErrorOf(OpenView(session.login, {1})); });
    const Request pending = session.device.WaitFor(1413, 1);
    // The late success goes out on both the old connection and the command connection, ahead of
    // the refusal meant for the second bind. If either copy were taken as the answer, the second
    // open would give 1 instead of -11502.
    first.Reply();
    session.device.CommandLink()->Send(first.ReplyFrame(EncodeReply({})));
    session.device.CommandLink()->Send(pending.ReplyFrame(EncodeReply({.status = 112})));
    EXPECT_EQ(second.get(), -11502);
}

TEST(LiveOpen, ADeviceThatAnswersOnTheCommandConnectionRecoversFromALostReply) {
    Session session;
    session.device.Ignore(1413);
    EXPECT_EQ(ErrorOf(OpenView(session.login, {0}, kShortWaitMs)), -10005);
    session.device.WaitFor(1413);
    // This device sends its bind replies over the command connection and not over the one that
    // asked.
    session.device.On(1413, [&](const Request& request) {
        session.device.CommandLink()->Send(request.ReplyFrame(EncodeReply({})));
    });
    // The first reply cannot be told from the lost one.
    EXPECT_TRUE(Eventually([&] { return OpenView(session.login, {0}, kShortWaitMs) != 0; }));
}

TEST(LiveOpen, OpensOfOneDeviceEachGetTheirOwnAnswer) {
    Session session({.firstChannels = 16});
    // Odd cameras are refused and even ones accepted, so an answer given to the wrong open can
    // show: camera 3 must get -11502 and camera 4 must get 1.
    session.device.On(
        1413, [](const Request& request) { request.ReplyStatus(request.SubCamera() % 2 ? 112 : 100); });
    std::vector<std::future<SdkErrorCode>> opens;
    for (uint32_t camera = 0; camera < 16; ++camera) {
        opens.push_back(std::async(std::launch::async,
                                   [&, camera] { return ErrorOf(OpenView(session.login, {camera})); }));
    }
    for (uint32_t camera = 0; camera < 16; ++camera) {
        EXPECT_EQ(opens[camera].get(), camera % 2 ? -11502 : 1) << camera;
    }
}

}  // namespace
}  // namespace dvrlink::test

#include <future>

#include "sdk/stream_fixture.h"

// Replies that look alike: the stream requests that always carry the id 0 are answered under the id 1, and a
// control request under its id plus one, which a read that follows it may carry.
namespace dvrlink::test {
namespace {

constexpr uint32_t kLiveStart = 0;
constexpr uint32_t kLiveStop = 1;
constexpr uint32_t kPtzQuery = 36;
constexpr SdkErrorCode kRefused = -11318;  // the device's status 112

bool IsLiveRequest(const Request& request, uint32_t operation, uint32_t camera) {
    return request.command == 1410 && request.Word(0) == operation && request.SubCamera() == camera;
}

bool IsLiveStart(const Request& request, uint32_t camera) {
    return IsLiveRequest(request, kLiveStart, camera);
}

bool IsLiveStop(const Request& request, uint32_t camera) {
    return IsLiveRequest(request, kLiveStop, camera);
}

TEST(Replies, TheStopOfAStreamDoesNotAnswerAKeyFrame) {
    Session session;
    std::promise<Request> keyFrame;
    session.device.On(1562, [&](const Request& request) { keyFrame.set_value(request); });
    const auto heldKeyFrame = keyFrame.get_future().share();
    // The view's start is refused, and the library stops the view under id 0. The stop's reply comes first.
    session.device.On(1410, [&](const Request& request) {
        if (IsLiveStart(request, 1)) {
            request.ReplyStatus(112);
            return;
        }
        session.device.AnswerByDefault(request);
        heldKeyFrame.get().ReplyStatus(112);
    });
    session.device.Hold(1413);
    auto view = std::async(std::launch::async, [&] { return ErrorOf(OpenView(session.login, {1})); });
    session.device.WaitFor(1413);

    auto made =
        std::async(std::launch::async, [&] { return ErrorOf(NET_SDK_MakeKeyFrame(session.login, 0, 0)); });
    EXPECT_EQ(heldKeyFrame.get().requestId, 0U);
    session.device.Release(1413);
    EXPECT_EQ(view.get(), kRefused);
    EXPECT_EQ(made.get(), kRefused);
}

TEST(Replies, AStreamRequestUnderIdZeroWaitsForTheStartThatHasThatId) {
    Session session;
    std::promise<Request> firstStart;
    session.device.On(1410, [&](const Request& request) {
        if (IsLiveStart(request, 0)) {
            firstStart.set_value(request);
        } else if (IsLiveStart(request, 1)) {
            request.ReplyStatus(112);
        } else {
            session.device.AnswerByDefault(request);
        }
    });
    auto first = std::async(std::launch::async, [&] { return ErrorOf(OpenView(session.login, {0})); });
    const Request start = firstStart.get_future().get();
    EXPECT_EQ(start.requestId, 0U);

    // The second view is refused. Its stop, which carries id 0 too, must not go out before the first start
    // has its answer, or that stop's answer would be taken for the start's.
    auto second = std::async(std::launch::async, [&] { return ErrorOf(OpenView(session.login, {1})); });
    session.device.WaitFor([](const Request& request) { return IsLiveStart(request, 1); });
    EXPECT_FALSE(Eventually([&] { return session.device.Count(1410) > 2; }, Milliseconds(100)));
    start.ReplyStatus(112);
    EXPECT_EQ(first.get(), kRefused);
    EXPECT_EQ(second.get(), kRefused);
    session.device.WaitFor([](const Request& request) { return IsLiveStop(request, 1); });
}

TEST(Replies, ALateAnswerToAPtzCommandDoesNotAnswerTheReadThatFollows) {
    Session session;
    std::optional<Request> command;  // only for the device's thread of the command connection
    session.device.On(1400, [&](const Request& request) {
        if (request.Word(0) != kPtzQuery) {
            command = request;
            return;
        }
        command->Reply();
        request.ReplyRaw(Words({0, 100, 5, 6}));
    });
    ASSERT_EQ(NET_SDK_PTZControl(session.login, 2, 1, 3, 0, 0, 0), 1);
    Bytes record(8, 0xEE);
    uint32_t returned = 0;
    EXPECT_EQ(NET_SDK_GetDevConfig(session.login, 182, 2, record.data(), 8, &returned, 1), 1);
    EXPECT_EQ(record, Words({6, 5}));
    EXPECT_NE(session.device.WaitFor(1400, 1).requestId, session.device.WaitFor(1400).requestId + 1);
}

}  // namespace
}  // namespace dvrlink::test

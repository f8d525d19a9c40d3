#include <future>

#include "sdk/stream_fixture.h"

// Replies that look alike: the stream requests that always carry the id 0 are answered under the id 1, as is
// a control request that the counter numbered 0.
namespace dvrlink::test {
namespace {

constexpr uint32_t kLiveStart = 0;
constexpr SdkErrorCode kRefused = -11318;  // the device's status 112

bool IsLiveStart(const Request& request, uint32_t camera) {
    return request.command == 1410 && request.Word(0) == kLiveStart && request.SubCamera() == camera;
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

}  // namespace
}  // namespace dvrlink::test

#include <future>

#include "sdk/stream_fixture.h"

// Replies that look alike: the stream requests that always carry the id 0 are answered under the id 1, and a
// control request under its id plus one, which a read that follows it may carry.
namespace dvrlink::test {
namespace {

constexpr uint32_t kLiveStart = 0;
constexpr uint32_t kLivePause = 3;
constexpr uint32_t kPtzQuery = 36;
constexpr SdkErrorCode kRefused = -11318;  // the device's status 112

bool IsLiveRequest(const Request& request, uint32_t operation, uint32_t camera) {
    return request.command == 1410 && request.Word(0) == operation && request.SubCamera() == camera;
}

bool IsLiveStart(const Request& request, uint32_t camera) {
    return IsLiveRequest(request, kLiveStart, camera);
}

/// A session whose first request, the start of camera 0's view, waits for the test to answer it, while
/// camera 1's view opens at once.
struct HeldFirstStart {
    HeldFirstStart() {
        session.device.On(1410, [this](const Request& request) {
            if (IsLiveStart(request, 0)) {
                start.set_value(request);
            } else {
                session.device.AnswerByDefault(request);
            }
        });
    }

    /// Opens both views, and gives the first's start.
    Request OpenViews() {
        first = std::async(std::launch::async, [this] { return OpenView(session.login, {.channel = 0}); });
        Request held = start.get_future().get();
        second = OpenView(session.login, {.channel = 1});
        EXPECT_NE(second, 0U);
        return held;
    }

    Session session;
    std::promise<Request> start;
    std::future<DvrHandle> first;
    DvrHandle second = 0;
};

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

TEST(Replies, TheFirstStartLeavesIdZeroToTheStreamRequests) {
    HeldFirstStart views;
    const Request start = views.OpenViews();
    EXPECT_EQ(start.requestId, 1U);

    // The pause goes out and returns while the other start still waits; that one opens once it is answered.
    EXPECT_EQ(NET_SDK_PauseRealPlay(views.second, 1), 1);
    EXPECT_EQ(views.session.device
                  .WaitFor([](const Request& request) { return IsLiveRequest(request, kLivePause, 1); })
                  .requestId,
              0U);
    start.Reply();
    EXPECT_NE(views.first.get(), 0U);
}

TEST(Replies, APauseOnTheCommandConnectionsDeliveryLeavesAnAnsweredStartToOpen) {
    struct Host {
        static void OnUpgrade(DvrHandle, DvrHandle, uint32_t, uint32_t, void* user) {
            auto& host = *static_cast<Host*>(user);
            if (!host.called.exchange(true)) {
                // The start's answer is now behind this callback on the command connection.
                host.start->Reply();
                host.paused = NET_SDK_PauseRealPlay(host.view, 1);
            }
        }
        const Request* start = nullptr;
        DvrHandle view = 0;
        std::atomic<bool> called = false;
        std::atomic<DvrBool> paused = 0;
    } host;
    HeldFirstStart views;
    const Request start = views.OpenViews();
    host.start = &start;
    host.view = views.second;
    ASSERT_NE(NET_SDK_StartUpgrade(views.session.login, 10, 0, Host::OnUpgrade, &host), 0U);

    views.session.device.CommandLink()->Send({.command = 1524, .body = EncodeReply({.status = 37})});
    EXPECT_NE(views.first.get(), 0U);
    EXPECT_EQ(host.paused, 1);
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

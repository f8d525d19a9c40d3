#include "sdk/playback/recording_host.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;

class PlaybackWaits : public testing::Test {
protected:
    template <typename Call>
    auto RunFastAfter(SimulatedDevice::Filter request, Call call) {
        return clock_.RunFast(call, [&] { return !device_.Requests(request).empty(); });
    }

    DvrHandle Play() {
        return NET_SDK_PlayBackByName(session_.login, &info_, nullptr, RecordingHost::OnData, &host_);
    }

    const RecordFileInfo info_ = InfoOf(Minute(0, {}));
    RecordingHost host_;
    TestClock clock_;
    Session session_;
    SimulatedDevice& device_ = session_.device;
};

TEST_F(PlaybackWaits, UnansweredStartTimesOutAndIsStopped) {
    device_.Ignore(kControl);
    const auto start = RunFastAfter(IsOperation(0), [&] { return ErrorOf(Play()); });
    EXPECT_EQ(start.result, -10005);
    EXPECT_GE(start.elapsedMs, 5000U + 2000U);
    EXPECT_THAT(Operations(device_, 2), ElementsAre(0, 1));
}

TEST_F(PlaybackWaits, UnansweredStartOfAFurtherFileShowsInThePosition) {
    device_.AddRecording(Minute(0, {1}));
    device_.AddRecording(Minute(1, {2}));
    device_.Answer(kControl, {});
    FileSearchCond range = RestOfTheDay();
    const DvrHandle handle =
        NET_SDK_GetFileByTime_V3(session_.login, &range, nullptr, RecordingHost::OnData, &host_);
    device_.Ignore(kControl);
    device_.PlaybackLink()->Send({.camera = 1, .endFlag = 1, .command = 1426});

    const auto broke = RunFastAfter(
        IsOperation(9), [&] { return Eventually([&] { return NET_SDK_GetDownloadPos(handle) == -10005; }); });
    EXPECT_TRUE(broke.result);
    EXPECT_THAT(Operations(device_, 4), ElementsAre(8, 9, 8, 9));
}

}  // namespace
}  // namespace dvrlink::test

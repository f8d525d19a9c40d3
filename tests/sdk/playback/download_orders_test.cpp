#include <future>

#include "sdk/playback/recording_host.h"
#include "support/seam_gate.h"

// The orders in which a range's change of file meets the host's pause and stop, forced one at a time.
namespace dvrlink::test {
namespace {

constexpr uint32_t kStart = 8;
constexpr uint32_t kPause = NET_SDK_DOWNLOAD_PAUSE;
constexpr uint32_t kResume = NET_SDK_DOWNLOAD_RESUME;

class DownloadOrders : public testing::Test {
protected:
    DownloadOrders() {
        device_.AddRecording(Minute(0, {1}));
        device_.AddRecording(Minute(1, {2}));
    }

    /// Starts a range of two files to the host, and returns once the first has ended.
    DvrHandle StartRange() {
        gate_.Hold("download.file_ended");
        FileSearchCond range = RestOfTheDay();
        const DvrHandle handle = NET_SDK_GetFileByTime_V3(session_.login, &range, RecordingHost::OnProgress,
                                                          RecordingHost::OnData, &host_);
        EXPECT_NE(handle, 0U);
        EXPECT_TRUE(gate_.WaitHeld("download.file_ended"));
        return handle;
    }

    /// Its last error, read on the thread that made the call.
    static std::future<SdkErrorCode> Control(DvrHandle handle, uint32_t command) {
        return std::async(std::launch::async,
                          [=] { return ErrorOf(NET_SDK_PlayBackControl(handle, command, 0)); });
    }

    RecordingHost host_;
    Session session_;
    SimulatedDevice& device_ = session_.device;
    std::future<SdkErrorCode> pause_;  // these end after the gate has let their threads go
    std::future<DvrBool> stop_;
    SeamGate gate_;
};

TEST_F(DownloadOrders, APausedRangeAsksForItsNextFileOnlyOnceResumed) {
    const DvrHandle handle = StartRange();
    EXPECT_EQ(Control(handle, kPause).get(), 0);
    gate_.Release("download.file_ended");
    ASSERT_TRUE(gate_.WaitReached("download.awaits_resume"));
    EXPECT_EQ(device_.Requests(IsOperation(kStart)).size(), 1U);

    EXPECT_EQ(Control(handle, kResume).get(), 0);
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_EQ(host_.data.Items(), (Bytes{1, 2}));
    EXPECT_EQ(device_.Requests(IsOperation(kStart)).size(), 2U);
}

// The range is paused between its files. A second pause found the handle before the stop took it, and runs
// once the stop has released the download's thread, which had seen the first and not yet begun to wait.
TEST_F(DownloadOrders, APauseThatTheStopOvertookLetsTheStopEnd) {
    const DvrHandle handle = StartRange();
    EXPECT_EQ(Control(handle, kPause).get(), 0);
    gate_.Hold("download.awaits_resume");
    gate_.Release("download.file_ended");
    ASSERT_TRUE(gate_.WaitHeld("download.awaits_resume"));

    gate_.Hold("download.pause");
    pause_ = Control(handle, kPause);
    ASSERT_TRUE(gate_.WaitHeld("download.pause"));
    stop_ = std::async(std::launch::async, [=] { return NET_SDK_StopGetFile(handle); });
    ASSERT_TRUE(gate_.WaitReached("download.stop_released_waits"));
    gate_.Release("download.pause");
    EXPECT_EQ(pause_.get(), NET_SDK_INVALID_HANDLE) << "as after the stop";

    gate_.Release("download.awaits_resume");
    EXPECT_TRUE(stop_.get());
    EXPECT_EQ(device_.Requests(IsOperation(kStart)).size(), 1U);
}

// A callback that stops its download has nobody wait for the download's thread, which must end by itself.
TEST_F(DownloadOrders, APauseThatTheCallbacksStopOvertookLetsTheDownloadsThreadEnd) {
    gate_.Hold("download.file_ended");
    host_.answer = [this](DvrHandle handle) {
        gate_.Hold("download.pause");
        pause_ = Control(handle, kPause);
        EXPECT_TRUE(gate_.WaitHeld("download.pause"));
        EXPECT_TRUE(NET_SDK_StopGetFile(handle));
        gate_.Release("download.pause");
        EXPECT_EQ(pause_.get(), NET_SDK_INVALID_HANDLE);
        return 1;
    };
    FileSearchCond range = RestOfTheDay();
    ASSERT_NE(NET_SDK_GetFileByTime_V3(session_.login, &range, RecordingHost::OnProgress,
                                       RecordingHost::OnData, &host_),
              0U);
    ASSERT_EQ(host_.data.WaitFor(1), Bytes{1});
    ASSERT_TRUE(gate_.WaitHeld("download.file_ended"));
    gate_.Release("download.file_ended");
    EXPECT_TRUE(gate_.WaitReached("download.thread_ended"));
    EXPECT_EQ(device_.Requests(IsOperation(kStart)).size(), 1U);
}

}  // namespace
}  // namespace dvrlink::test

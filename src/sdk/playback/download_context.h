#pragma once

#include <atomic>
#include <mutex>

#include "device/download_channel.h"
#include "device/reply.h"
#include "dvrlink/media.h"
#include "foundation/os/cancellation.h"
#include "foundation/os/event.h"
#include "foundation/os/result.h"
#include "sdk/host_callback.h"
#include "sdk/playback/camera_claims.h"
#include "sdk/playback/download_writer.h"
#include "sdk/playback/session_thread.h"

namespace dvrlink {

struct DownloadRequest {
    DownloadPlan plan;
    bool byTime = false;  // the one step is a time range, whose size the device tells when it starts
    uint32_t startOffset = 0;
    HostCallback<ProgressCallBack> onProgress;
    HostCallback<RealDataCallBack> onData;  // takes the place of local files
};

/// One download, whose files come one after the other, each on a channel of its own.
///
/// A delivery thread stores the data and calls the host. Further files are started by the download's own
/// thread: waiting for the device on the delivery thread would hold up the very connection on which the
/// device may be sending before it answers. While the host has paused the download, that thread asks for no
/// further file, and a pause that meets a file's start on its way is sent once the device has answered it.
///
/// `deliveryMutex_` guards the writer, the step and the callbacks, and is held while the host is called.
/// `mutex_` guards the channel, the claim and the pause, and is never held while waiting. The order is the
/// channel's lock, `deliveryMutex_`, `mutex_`; so only the channel's own callback closes it under a lock.
class DownloadContext final : public MirelTools::IReferable {
public:
    DownloadContext(CDvrDevice& device, DownloadRequest request, CameraClaims::Claim claim);

    /// Makes the first file and its channel. Unless it has succeeded, only Stop may follow.
    SdkErrorCode Open();
    /// Asks the device for the first file.
    SdkErrorCode Start();
    /// Any number of threads may stop it, also from its callbacks. Afterwards the file is closed and no
    /// callback begins.
    void Stop();

    SdkErrorCode Pause(bool pause);
    /// The percentage received, or why the download broke off.
    int32_t GetPosition() const;

private:
    RecordedStream StreamOf(const DownloadStep& step) const;
    SdkErrorCode OpenStep(const DownloadStep& step);
    /// Stores in `sentOn` the number of the channel on which the start went out.
    RequestSender StartSender(const DownloadStep& step, uint32_t& sentOn);
    /// Asks for a file and waits for the answer; then sends a pause that came meanwhile.
    Result<DvrReply> RequestStart(const DownloadStep& step, Cancellation* cancel);

    // On the download's thread.
    void FetchFurtherFiles();
    void AwaitResume();
    SdkErrorCode DownloadNextFile(const DownloadStep& step);

    // On a delivery thread.
    void OnDownloadData(ByteSpan block);
    void OnFileEnd();
    void AwaitTotal();

    // With `deliveryMutex_` held.
    void CloseFile();
    void Report(uint32_t positionKb);
    template <typename Callback, typename... Arguments>
    void CallHost(const Callback& callback, Arguments... arguments);

    void CloseChannel();
    void ReleaseCamera();

    const Ref<CDvrDevice> device_;
    const DownloadPlan plan_;
    const bool byTime_;
    const uint32_t startOffset_;

    std::atomic<uint64_t> totalKb_;
    std::atomic<uint64_t> receivedBytes_;
    std::atomic<int32_t> finalPosition_ = 0;  // 100 or an error, once there will be no more data
    /// From a file's request to its end. What arrives at other times is left over from an earlier download.
    std::atomic<bool> receiving_ = false;
    std::atomic<bool> totalPending_;

    COSMutex deliveryMutex_;
    DownloadWriter writer_;
    size_t step_ = 0;
    HostCallback<ProgressCallBack> onProgress_;
    HostCallback<RealDataCallBack> onData_;
    bool inCallback_ = false;

    std::mutex mutex_;
    CameraClaims::Claim claim_;
    Owned<CDvrDownLoadChannel> channel_;
    bool paused_ = false;
    uint32_t channelNumber_ = 0;   // of `channel_`, counted from 1 in the order of the files
    uint32_t startPendingOn_ = 0;  // the number of the channel whose start is unanswered, or 0

    Cancellation stop_;
    COSEvent stopped_;
    COSEvent answered_;
    COSEvent fileEnded_{COSEvent::Mode::AutoReset};  // also set by a stop
    COSEvent unpaused_;                              // also set by a stop, after which nothing resets it
    SessionThread thread_;
};

}  // namespace dvrlink

#include "sdk/playback/download_context.h"

#include <algorithm>
#include <utility>

#include "foundation/os/seam.h"
#include "sdk/handle_table.h"
#include "sdk/playback/stream_start.h"

namespace dvrlink {
namespace {

constexpr uint32_t kWaitBetweenFilesMs = 200;
constexpr uint32_t kTotalWaitMs = 200;
constexpr uint64_t kKilobyte = 1024;
constexpr int32_t kFinished = 100;

uint64_t TotalKb(const DownloadPlan& plan) {
    uint64_t total = 0;
    for (const DownloadStep& step : plan) {
        total += step.record.sizeKb;
    }
    return total;
}

}  // namespace

DownloadContext::DownloadContext(CDvrDevice& device, DownloadRequest request, CameraClaims::Claim claim)
    : device_(&device),
      plan_(std::move(request.plan)),
      byTime_(request.byTime),
      startOffset_(request.startOffset),
      totalKb_(TotalKb(plan_)),
      receivedBytes_(startOffset_),
      totalPending_(byTime_),
      onProgress_(request.onProgress),
      onData_(request.onData),
      claim_(std::move(claim)) {
    unpaused_.Set();
}

SdkErrorCode DownloadContext::Open() {
    if (const SdkErrorCode error = OpenStep(plan_.front())) {
        return error;
    }
    const bool ready = plan_.size() == 1 || thread_.Create([self = Ref(this)] {
        self->FetchFurtherFiles();
        OSReachSeam("download.thread_ended");
    });
    return ready ? NET_SDK_NOERROR : NET_SDK_MEMORY_ERROR;
}

SdkErrorCode DownloadContext::Start() {
    const auto reply = RequestStart(plan_.front(), nullptr);
    if (reply && byTime_) {
        totalKb_ = reply->value;
    }
    answered_.Set();
    return reply.Error();
}

void DownloadContext::Stop() {
    stop_.Request();
    stopped_.Set();
    fileEnded_.Set();
    {
        // Under the lock of a pause, which so either sees the stop or comes before this.
        const std::lock_guard lock(mutex_);
        unpaused_.Set();
    }
    OSReachSeam("download.stop_released_waits");

    bool fromCallback = false;
    {
        const COSLock lock(deliveryMutex_);
        fromCallback = inCallback_;
        CloseFile();
        onProgress_ = {};
        onData_ = {};
    }
    CloseChannel();
    // The thread may be waiting for the locks that a callback's thread holds.
    if (!fromCallback) {
        thread_.Finish(kWaitForever);
    }
    ReleaseCamera();
}

SdkErrorCode DownloadContext::Pause(bool pause) {
    OSReachSeam("download.pause");
    const std::lock_guard lock(mutex_);
    // A pause that found the handle just before a stop took it answers as it would after the stop. Were it
    // to hold the download's thread now, nothing would release it.
    if (stop_.IsRequested()) {
        return NET_SDK_INVALID_HANDLE;
    }
    // While the current file's start is on its way, its answer sends the pause.
    const bool startPending = startPendingOn_ == channelNumber_;
    if (finalPosition_ < 0 || (receiving_ && !startPending && !channel_->Pause(pause))) {
        return NET_SDK_PAUSE_ERROR;
    }
    paused_ = pause;
    pause ? unpaused_.Reset() : unpaused_.Set();
    return NET_SDK_NOERROR;
}

int32_t DownloadContext::GetPosition() const {
    if (const int32_t position = finalPosition_) {
        return position;
    }
    // Listed sizes are rough. A host that stops at 100 must not cut the file short.
    const uint64_t total = totalKb_;
    const uint64_t percent = total == 0 ? 0 : receivedBytes_ / kKilobyte * kFinished / total;
    return static_cast<int32_t>(std::min<uint64_t>(percent, kFinished - 1));
}

RecordedStream DownloadContext::StreamOf(const DownloadStep& step) const {
    return {.record = step.record, .byTime = byTime_, .download = true};
}

// A stop that comes too late to be seen here closes what was opened.
SdkErrorCode DownloadContext::OpenStep(const DownloadStep& step) {
    if (const COSLock lock(deliveryMutex_); stop_.IsRequested()) {
        return NET_SDK_INVALID_HANDLE;
    } else if (step.target && !writer_.Open(*step.target)) {
        return NET_SDK_CREATE_FILE_ERROR;
    }
    auto channel = device_->CreateChannel(
        DownloadChanParam{.stream = StreamOf(step),
                          .callback = [self = Ref(this)](ByteSpan block) { self->OnDownloadData(block); },
                          .onEnd = [self = Ref(this)] { self->OnFileEnd(); }});
    if (!channel) {
        return channel.Error();
    }
    const std::lock_guard lock(mutex_);
    if (stop_.IsRequested()) {
        return NET_SDK_INVALID_HANDLE;
    }
    channel_ = std::move(*channel);
    ++channelNumber_;
    return NET_SDK_NOERROR;
}

RequestSender DownloadContext::StartSender(const DownloadStep& step, uint32_t& sentOn) {
    return [this, stream = StreamOf(step), &sentOn](const RequestTarget& to) {
        // Under the lock, so that the start never follows the stop that closing the channel sends.
        const std::lock_guard lock(mutex_);
        if (!channel_) {
            return false;
        }
        receiving_ = true;
        startPendingOn_ = sentOn = channelNumber_;
        return SendPlayBackRequest(to, stream, PlayBackKind::Start, startOffset_);
    };
}

Result<DvrReply> DownloadContext::RequestStart(const DownloadStep& step, Cancellation* cancel) {
    uint32_t sentOn = 0;
    auto reply = RequestStreamStart(*device_, StartSender(step, sentOn), cancel);
    const std::lock_guard lock(mutex_);
    // A pause that came while this start was on its way follows it only once the device has taken it, and
    // only on its own channel. A file may end before its start is answered, and then the start of the next
    // one holds back the pause in its place.
    if (sentOn != 0 && startPendingOn_ == sentOn) {
        startPendingOn_ = 0;
        if (reply && paused_ && channel_ && channelNumber_ == sentOn) {
            channel_->Pause(true);
        }
    }
    return reply;
}

void DownloadContext::FetchFurtherFiles() {
    SdkErrorCode error = NET_SDK_NOERROR;
    try {
        for (size_t step = 1; step < plan_.size() && error == NET_SDK_NOERROR; ++step) {
            fileEnded_.Wait(kWaitForever);
            OSReachSeam("download.file_ended");
            AwaitResume();
            error = DownloadNextFile(plan_[step]);
        }
    } catch (const std::bad_alloc&) {
        error = NET_SDK_MEMORY_ERROR;
    }
    if (error == NET_SDK_NOERROR || stop_.IsRequested()) {
        return;
    }
    CloseChannel();
    const COSLock lock(deliveryMutex_);
    CloseFile();
    ReleaseCamera();
    // The whole of the last file may have come although its request was never answered.
    if (finalPosition_ != kFinished) {
        finalPosition_ = error;
    }
}

// A paused download is sent nothing of its next file, which it asks for once the host resumes.
void DownloadContext::AwaitResume() {
    for (;;) {
        if (const std::lock_guard lock(mutex_); !paused_ || stop_.IsRequested()) {
            return;
        }
        OSReachSeam("download.awaits_resume");
        unpaused_.Wait(kWaitForever);
    }
}

SdkErrorCode DownloadContext::DownloadNextFile(const DownloadStep& step) {
    if (step.record.sizeKb == 0) {
        return NET_SDK_PARAMETER_ERROR;
    }
    if (step.target) {
        stopped_.Wait(kWaitBetweenFilesMs);
    }
    if (const SdkErrorCode error = OpenStep(step)) {
        return error;
    }
    return RequestStart(step, &stop_).Error();
}

void DownloadContext::OnDownloadData(ByteSpan block) {
    AwaitTotal();
    const COSLock lock(deliveryMutex_);
    if (!receiving_ || stop_.IsRequested()) {
        return;
    }
    size_t counted = block.size();
    if (onData_.function) {
        CallHost(onData_, 0U, block.data(), static_cast<uint32_t>(block.size()));
    } else {
        const DownloadWriter::Outcome outcome = writer_.Write(block);
        counted = outcome.countedBytes;
        if (outcome.failed) {
            Report(NET_SDK_PROGRESS_WRITE_FAILED);
        }
    }
    Report(static_cast<uint32_t>((receivedBytes_ += counted) / kKilobyte));
}

void DownloadContext::OnFileEnd() {
    AwaitTotal();
    const COSLock lock(deliveryMutex_);
    if (!receiving_ || stop_.IsRequested()) {
        return;
    }
    CloseChannel();
    const bool last = ++step_ == plan_.size();
    if (last || plan_[step_].target) {
        CloseFile();
    }
    if (!last) {
        fileEnded_.Set();
        return;
    }
    // Before the report, at which the host may well start its next download.
    ReleaseCamera();
    finalPosition_ = kFinished;
    Report(NET_SDK_PROGRESS_FINISHED);
}

// The reply that tells the total comes on another connection and is easily overtaken by the first block. The
// wait is short because a device may also answer only after it has sent everything.
void DownloadContext::AwaitTotal() {
    if (receiving_ && totalPending_.exchange(false)) {
        answered_.Wait(kTotalWaitMs);
    }
}

void DownloadContext::CloseFile() {
    if (!writer_.Close()) {
        Report(NET_SDK_PROGRESS_WRITE_FAILED);
    }
}

void DownloadContext::Report(uint32_t positionKb) {
    CallHost(onProgress_, static_cast<uint32_t>(totalKb_), positionKb);
}

template <typename Callback, typename... Arguments>
void DownloadContext::CallHost(const Callback& callback, Arguments... arguments) {
    if (callback.function) {
        const bool nested = std::exchange(inCallback_, true);
        callback.function(HandleOf(*this), arguments..., callback.user);
        inCallback_ = nested;
    }
}

void DownloadContext::CloseChannel() {
    Owned<CDvrDownLoadChannel> closedAfterTheLock;
    const std::lock_guard lock(mutex_);
    receiving_ = false;
    closedAfterTheLock = std::move(channel_);
}

void DownloadContext::ReleaseCamera() {
    const std::lock_guard lock(mutex_);
    claim_.reset();
}

}  // namespace dvrlink

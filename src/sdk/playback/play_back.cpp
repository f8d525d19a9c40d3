#include "sdk/playback/play_back.h"

#include "device/calendar.h"
#include "dvrlink/playback.h"
#include "foundation/os/print.h"
#include "foundation/os/seam.h"
#include "sdk/playback/record_search.h"

namespace dvrlink {
namespace {

/// Takes a context back unless its start comes to a good end.
template <typename TakeBack>
struct StartGuard {
    TakeBack takeBack;
    bool started = false;

    ~StartGuard() {
        if (!started) {
            takeBack();
        }
    }
};

/// The context is listed before the device is asked, as its callbacks may use the handle at once. A start
/// that fails calls `takeBack`, which takes the context out of the table and stops it.
template <typename Context, typename TakeBack>
Result<DvrHandle> Launch(HandleTable<Context>& table, const CDvrDevice& device, const Ref<Context>& context,
                         TakeBack takeBack) {
    StartGuard<TakeBack> guard{std::move(takeBack)};
    SdkErrorCode error = context->Open();
    if (error == NET_SDK_NOERROR) {
        error = table.Add(context, device) ? context->Start() : NET_SDK_INVALID_HANDLE;
    }
    if (error != NET_SDK_NOERROR) {
        return Failure{error};
    }
    guard.started = true;
    return HandleOf(*context);
}

template <typename Context>
SdkErrorCode Stop(const Ref<Context>& context) {
    if (!context) {
        return NET_SDK_INVALID_HANDLE;
    }
    context->Stop();
    return NET_SDK_NOERROR;
}

SdkErrorCode Control(PlayBackContext& playBack, uint32_t command, uint32_t value) {
    switch (command) {
    case NET_SDK_PLAY_PAUSE:
    case NET_SDK_PLAY_RESUME:
        return playBack.Pause(command == NET_SDK_PLAY_PAUSE);
    case NET_SDK_PLAY_SEEK_SECONDS:
        return playBack.Seek(value, SeekUnit::Seconds);
    case NET_SDK_PLAY_SEEK_PERCENT:
        return playBack.Seek(value, SeekUnit::Percent);
    case NET_SDK_PLAY_FASTER:
        return playBack.Send(PlayBackKind::Faster, value);
    case NET_SDK_PLAY_SLOWER:
        return playBack.Send(PlayBackKind::Slower, value);
    case NET_SDK_PLAY_OPERATION_17:
        return playBack.Send(PlayBackKind::Operation17);
    default:
        return playBack.Send(PlayBackKind::Operation16);
    }
}

/// A time range in the form in which the device is asked for a file.
RecordFileInfo RecordOfRange(const FileSearchCond& condition) {
    return {.channel = condition.channel,
            .typeWord = condition.typeWord,
            .start = ToDvrTime(condition.start),
            .end = ToDvrTime(condition.end)};
}

}  // namespace

Result<DvrHandle> CPlayBack::PlayBackByName(CDvrDevice& device, const RecordFileInfo& record,
                                            const PlayBackCallbacks& callbacks) {
    return LaunchPlayBack(device, MakeRef<PlayBackContext>(device, RecordedStream{record}, 0, callbacks));
}

Result<DvrHandle> CPlayBack::PlayBackByTime(CDvrDevice& device, const FileSearchCond& condition,
                                            const PlayBackCallbacks& callbacks) {
    RecordedStream stream{.record = RecordOfRange(condition), .byTime = true};
    const DvrDateTime& start = condition.start;
    SetFieldText(AsMutableBytes(stream.record.name),
                 Format("%02u_%04u-%02u-%02u %02u:%02u:%02u", condition.channel, start.year, start.month,
                        start.day, start.hour, start.minute, start.second));
    return LaunchPlayBack(device, MakeRef<PlayBackContext>(device, stream, condition.recordType, callbacks));
}

/// Lists a playback as stopping from its taking until its stop has returned. A stop on the playback's own
/// thread cannot wait for that thread, which stays listed until another thread has waited for it.
class CPlayBack::StopTurn {
public:
    /// Takes the playback out of the table.
    StopTurn(CPlayBack& service, DvrHandle handle) : service_(service) {
        const std::lock_guard lock(service_.stopsMutex_);
        const CDvrDevice* device = nullptr;
        playBack_ = service_.playBacks_.Take(handle, device);
        if (playBack_) {
            List(device);
        }
    }
    /// For one that is already taken.
    StopTurn(CPlayBack& service, Ref<PlayBackContext> playBack, const CDvrDevice& device)
        : service_(service), playBack_(std::move(playBack)) {
        const std::lock_guard lock(service_.stopsMutex_);
        List(&device);
    }
    StopTurn(const StopTurn&) = delete;
    StopTurn& operator=(const StopTurn&) = delete;
    ~StopTurn() {
        if (!playBack_) {
            return;
        }
        // Stopped on its own thread, which runs on after this: another thread must wait for it.
        const bool onOwnThread = playBack_->IsOwnThread();
        const std::lock_guard lock(service_.stopsMutex_);
        const auto ours = [this](const Stopping& stopping) {
            return stopping.playBack.Get() == playBack_.Get();
        };
        for (Stopping& stopping : service_.stopping_) {
            stopping.stopped = stopping.stopped || ours(stopping);
        }
        if (!onOwnThread) {
            std::erase_if(service_.stopping_, ours);
        }
        service_.stopsEnded_.notify_all();
    }

    const Ref<PlayBackContext>& PlayBack() const { return playBack_; }

private:
    void List(const CDvrDevice* device) { service_.stopping_.push_back({playBack_, device}); }

    CPlayBack& service_;
    Ref<PlayBackContext> playBack_;
};

// A start that fails, also because a logout has begun, stops its playback as any stop does: listed for the
// logout of its device to wait for.
Result<DvrHandle> CPlayBack::LaunchPlayBack(const CDvrDevice& device, const Ref<PlayBackContext>& playBack) {
    return Launch(playBacks_, device, playBack, [&] {
        const StopTurn turn(*this, HandleOf(*playBack));
        OSReachSeam("playback.failed_start_taken");
        playBack->Stop();
    });
}

SdkErrorCode CPlayBack::StopPlayBack(DvrHandle handle) {
    const StopTurn turn(*this, handle);
    if (turn.PlayBack()) {
        OSReachSeam("playback.stop_taken");
    }
    return Stop(turn.PlayBack());
}

SdkErrorCode CPlayBack::PlayBackControl(DvrHandle handle, uint32_t command, uint32_t value) {
    if (command > NET_SDK_DOWNLOAD_RESUME) {
        return NET_SDK_NOERROR;
    }
    if (command >= NET_SDK_DOWNLOAD_PAUSE) {
        const auto download = downloads_.Find(handle);
        return download ? download->Pause(command == NET_SDK_DOWNLOAD_PAUSE) : NET_SDK_INVALID_HANDLE;
    }
    const auto playBack = playBacks_.Find(handle);
    OSReachSeam("playback.control_found");
    return playBack ? Control(*playBack, command, value) : NET_SDK_INVALID_HANDLE;
}

Result<DvrHandle> CPlayBack::GetFileByName(CDvrDevice& device, const RecordFileInfo& record,
                                           const std::string& path, Progress onProgress) {
    return StartDownload(device, {.plan = PlanFile(record, path), .onProgress = onProgress});
}

Result<DvrHandle> CPlayBack::GetFileByNameV2(CDvrDevice& device, const RecordFileInfo& record,
                                             Progress onProgress, HostCallback<RealDataCallBack> onData,
                                             uint32_t startOffset) {
    return StartDownload(device, {.plan = PlanForHost({record}),
                                  .startOffset = startOffset,
                                  .onProgress = onProgress,
                                  .onData = onData});
}

Result<DvrHandle> CPlayBack::GetFileByTime(CDvrDevice& device, FileSearchCond& condition,
                                           const std::string& folder, bool merge, Progress onProgress,
                                           uint32_t format) {
    const auto records = SearchRecordFiles(device, condition);
    if (!records) {
        return Failure{records.Error()};
    }
    const RangeStorage storage{folder, device.GetDeviceIP(), format};
    return StartDownload(device, {.plan = PlanRange(*records, condition.recordType, storage, merge),
                                  .onProgress = onProgress});
}

Result<DvrHandle> CPlayBack::GetFileByTimeV3(CDvrDevice& device, FileSearchCond& condition,
                                             Progress onProgress, HostCallback<RealDataCallBack> onData) {
    const auto records = SearchRecordFiles(device, condition);
    if (!records) {
        return Failure{records.Error()};
    }
    return StartDownload(device, {.plan = PlanForHost(*records), .onProgress = onProgress, .onData = onData});
}

Result<DvrHandle> CPlayBack::GetFileByTimeV4(CDvrDevice& device, const FileSearchCond& condition,
                                             const std::string& folder, Progress onProgress,
                                             uint32_t format) {
    const RangeStorage storage{folder, device.GetDeviceIP(), format};
    return StartDownload(device, {.plan = PlanWholeRange(RecordOfRange(condition), storage),
                                  .byTime = true,
                                  .onProgress = onProgress});
}

SdkErrorCode CPlayBack::StopGetFile(DvrHandle handle) {
    return Stop(downloads_.Take(handle));
}

int32_t CPlayBack::GetDownloadPos(DvrHandle handle) {
    const auto download = downloads_.Find(handle);
    return download ? download->GetPosition() : NET_SDK_INVALID_HANDLE;
}

void CPlayBack::CloseDevice(const CDvrDevice& device) {
    for (const auto& playBack : playBacks_.TakeAllOf(device)) {
        const StopTurn turn(*this, playBack, device);
        playBack->Stop();
    }
    for (const auto& download : downloads_.TakeAllOf(device)) {
        download->Stop();
    }
    AwaitStops(&device);
}

void CPlayBack::AwaitAllStops() {
    AwaitStops(nullptr);
}

void CPlayBack::FinishEndedStops() {
    std::vector<Ref<PlayBackContext>> ended;
    {
        const std::lock_guard lock(stopsMutex_);
        std::erase_if(stopping_, [&](const Stopping& stopping) {
            const bool done = stopping.stopped && !stopping.playBack->IsThreadRunning();
            if (done) {
                ended.push_back(stopping.playBack);
            }
            return done;
        });
    }
    for (const auto& playBack : ended) {
        playBack->AwaitThread();  // at once
    }
}

// A playback that another thread is stopping may still be calling the host, and so may one that was stopped
// on its own thread; but this thread cannot wait for itself.
void CPlayBack::AwaitStops(const CDvrDevice* device) {
    const auto awaited = [&](const Stopping& stopping) {
        return (!device || stopping.device == device) && !stopping.playBack->IsOwnThread();
    };
    std::unique_lock lock(stopsMutex_);
    if (std::ranges::none_of(stopping_, awaited)) {
        return;
    }
    lock.unlock();
    OSReachSeam("playback.close_awaits_stops");
    lock.lock();
    stopsEnded_.wait(lock, [&] {
        return std::ranges::none_of(
            stopping_, [&](const Stopping& stopping) { return awaited(stopping) && !stopping.stopped; });
    });
    std::vector<Ref<PlayBackContext>> stopped;
    for (const Stopping& stopping : stopping_) {
        if (awaited(stopping)) {
            stopped.push_back(stopping.playBack);
        }
    }
    lock.unlock();
    for (const auto& playBack : stopped) {
        playBack->AwaitThread();
    }
    lock.lock();
    std::erase_if(stopping_, [&](const Stopping& stopping) {
        return std::ranges::any_of(stopped,
                                   [&](const auto& done) { return done.Get() == stopping.playBack.Get(); });
    });
}

Result<DvrHandle> CPlayBack::StartDownload(CDvrDevice& device, DownloadRequest request) {
    // Before any file is made: a refused download must not empty the one that the first is writing.
    CameraClaims::Claim claim = claims_.TryClaim(device, request.plan.front().record.channel);
    if (!claim) {
        return Failure{NET_SDK_OPEN_CHANNEL_ERROR};
    }
    const auto download = MakeRef<DownloadContext>(device, std::move(request), std::move(claim));
    return Launch(downloads_, device, download, [&] {
        downloads_.Take(HandleOf(*download));
        download->Stop();
    });
}

}  // namespace dvrlink

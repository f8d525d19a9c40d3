#include "sdk/lan/lan_service.h"

#include <utility>
#include <vector>

#include "foundation/os/event.h"
#include "foundation/os/seam.h"
#include "foundation/os/thread.h"
#include "platform/network.h"
#include "sdk/lan/lan_frames.h"
#include "sdk/lan/search_settings.h"

namespace dvrlink {
namespace {

constexpr uint16_t kInitDevPort = 34569;
constexpr uint32_t kResendIntervalMs = 2000;
constexpr size_t kMaxAdapters = 128;

// Set during a continuous search's callback, whose stop must not wait for the stop that waits for it.
thread_local bool t_inSearchCallback = false;

/// Empty when the socket cannot be opened.
Owned<CBroadcast> OpenBroadcaster(const LanBinding& binding, BroadcastDataCallback callback) {
    Owned broadcaster(MakeRef<CBroadcast>(std::move(callback)));
    if (!broadcaster->Open(binding.localAddress, binding.port, binding.port)) {
        return {};
    }
    return broadcaster;
}

/// One binding for each adapter, unless the host has named an address or there is no adapter.
std::vector<LanBinding> SpreadOverAdapters(const LanBinding& binding) {
    std::vector<LanBinding> bindings;
    if (binding.localAddress.empty()) {
        for (const platform::Endpoint& adapter : platform::AdapterAddresses()) {
            if (bindings.size() < kMaxAdapters) {
                bindings.push_back({adapter.AddressText(), binding.port});
            }
        }
    }
    return bindings.empty() ? std::vector{binding} : bindings;
}

/// The host's buffer during a one-shot search. `mutex_` guards it against the adapters' delivery threads.
class SearchResults {
public:
    explicit SearchResults(MutableByteSpan buffer) : buffer_(buffer) {}

    void OnSearchReply(ByteSpan frame) {
        const auto reply = ParseSearchReply(frame);
        const std::lock_guard lock(mutex_);
        if (reply && reply->hasRecord && buffer_.size() - filled_ >= sizeof(LanDeviceRecord)) {
            filled_ += CopyBytes(buffer_.subspan(filled_), AsBytes(reply->record));
        }
    }

    size_t Filled() {
        const std::lock_guard lock(mutex_);
        return filled_;
    }

private:
    std::mutex mutex_;
    MutableByteSpan buffer_;
    size_t filled_ = 0;
};

}  // namespace

/// A broadcaster and the thread that repeats the search request on it.
class CLanService::ContinuousSearch {
public:
    explicit ContinuousSearch(Owned<CBroadcast> broadcaster) : broadcaster_(std::move(broadcaster)) {}
    ~ContinuousSearch() {
        stop_.Set();
        resendThread_.Finish(kWaitForever);
    }

    bool StartResending(const std::atomic<bool>& factoryMode) {
        return resendThread_.Create([this, &factoryMode] {
            while (!stop_.Wait(kResendIntervalMs)) {
                broadcaster_->Send(BuildSearchRequest(factoryMode));
            }
        });
    }

    const Ref<CBroadcast>& Broadcaster() const { return broadcaster_.Share(); }

private:
    const Owned<CBroadcast> broadcaster_;
    COSEvent stop_;
    COSThread resendThread_;
};

CLanService::CLanService() = default;
CLanService::~CLanService() = default;

Result<size_t> CLanService::SearchDevice(MutableByteSpan buffer, uint32_t waitMs, const LanBinding& binding) {
    SearchResults results(buffer);
    std::vector<Owned<CBroadcast>> broadcasters;
    for (const LanBinding& adapter : SpreadOverAdapters(binding)) {
        if (auto broadcaster =
                OpenBroadcaster(adapter, std::bind_front(&SearchResults::OnSearchReply, &results))) {
            SendFirstSearchRequest(*broadcaster);
            broadcasters.push_back(std::move(broadcaster));
        }
    }
    if (broadcasters.empty()) {
        return Failure{NET_SDK_OPERATION_ERROR};
    }
    // Nothing tells that the last device has answered, so nothing ends this wait early.
    COSEvent().Wait(waitMs);
    broadcasters.clear();
    return results.Filled();
}

SdkErrorCode CLanService::StartSearch(RecordCallback callback, const LanBinding& binding) {
    std::unique_ptr<ContinuousSearch> search;  // one that fails is closed after the lock is released
    const std::lock_guard lock(mutex_);
    if (closed_) {
        return NET_SDK_OPERATION_ERROR;
    }
    if (search_) {
        return NET_SDK_NOERROR;
    }
    auto broadcaster = OpenBroadcaster(binding, [callback = std::move(callback)](ByteSpan frame) {
        if (const auto reply = ParseSearchReply(frame)) {
            t_inSearchCallback = true;
            callback(reply->record);
            t_inSearchCallback = false;
        }
    });
    if (!broadcaster) {
        return NET_SDK_OPERATION_ERROR;
    }
    search = std::make_unique<ContinuousSearch>(std::move(broadcaster));
    if (!search->StartResending(factoryMode_)) {
        return NET_SDK_UNKNOWN_ERROR;
    }
    SendFirstSearchRequest(*search->Broadcaster());
    search_ = std::move(search);
    return NET_SDK_NOERROR;
}

void CLanService::StopSearch() {
    EndSearch(false);
}

void CLanService::Open() {
    const std::lock_guard lock(mutex_);
    closed_ = false;
}

void CLanService::Close() {
    EndSearch(true);
}

void CLanService::EndSearch(bool close) {
    std::unique_lock lock(mutex_);
    closed_ = closed_ || close;
    std::unique_ptr<ContinuousSearch> search = std::move(search_);
    if (!search) {
        // The stop that took it may still wait for a callback, unless that is this one.
        if (stopsUnderWay_ != 0 && !t_inSearchCallback) {
            lock.unlock();
            OSReachSeam("lan.stop_awaits_another");
            lock.lock();
            stopped_.wait(lock, [this] { return stopsUnderWay_ == 0; });
        }
        return;
    }
    ++stopsUnderWay_;
    lock.unlock();
    OSReachSeam("lan.before_search_close");
    search.reset();
    lock.lock();
    --stopsUnderWay_;
    stopped_.notify_all();
}

SdkErrorCode CLanService::SetConfigOverNet(LanNetConfig& config, uint32_t waitMs, const LanBinding& binding) {
    return RunSetup(kLanNetConfigCommand, BuildNetConfigRequest(config), waitMs, binding);
}

SdkErrorCode CLanService::SetInitDev(const LanInitDevParam& settings, uint32_t waitMs) {
    auto request = BuildInitDevRequest(settings, ReadSetupKeyText());
    if (!request) {
        return request.Error();
    }
    return RunSetup(kLanInitDevCommand, std::move(*request), waitMs, {.port = kInitDevPort});
}

void CLanService::SendFirstSearchRequest(CBroadcast& broadcaster) {
    factoryMode_ = ReadFactoryMode();
    broadcaster.Send(BuildSearchRequest(factoryMode_));
}

Ref<CBroadcast> CLanService::SearchBroadcaster() {
    const std::lock_guard lock(mutex_);
    return search_ ? search_->Broadcaster() : nullptr;
}

SdkErrorCode CLanService::RunSetup(uint16_t command, ByteVector request, uint32_t waitMs,
                                   const LanBinding& binding) {
    // The search owns the port, and the reply will go to its handler, which ignores it.
    if (const auto shared = SearchBroadcaster()) {
        shared->Send(std::move(request));
        return NET_SDK_OPERATION_ERROR;
    }
    std::atomic<SdkErrorCode> verdict = NET_SDK_TIMEOUT;
    COSEvent answered;
    const auto broadcaster = OpenBroadcaster(binding, [&](ByteSpan frame) {
        if (const auto reply = ParseSetupReply(frame, command)) {
            verdict = *reply;
            answered.Set();
        }
    });
    if (!broadcaster) {
        return NET_SDK_OPERATION_ERROR;
    }
    broadcaster->Send(std::move(request));
    answered.Wait(waitMs);
    return verdict;
}

}  // namespace dvrlink

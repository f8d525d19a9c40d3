#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "dvrlink/lan.h"
#include "foundation/net/broadcast.h"
#include "foundation/os/result.h"

namespace dvrlink {

/// Where a broadcaster binds. It sends to the same port.
struct LanBinding {
    std::string localAddress;  // may be empty
    uint16_t port = 0;
};

/// Finds and sets up devices on the local network by broadcast, without a login.
///
/// `mutex_` guards `search_`, `closed_` and `stopsUnderWay_`. It is never held while a broadcaster closes,
/// since that waits for the host's callback, which may call in. Host threads enter; replies arrive on
/// delivery threads.
class CLanService {
public:
    using RecordCallback = std::function<void(const LanDeviceRecord&)>;

    CLanService();
    ~CLanService();

    /// Fills the buffer with whole device records and gives their size in bytes.
    Result<size_t> SearchDevice(MutableByteSpan buffer, uint32_t waitMs, const LanBinding& binding);

    /// NET_SDK_OPERATION_ERROR while the service is closed, as when no socket can be opened.
    SdkErrorCode StartSearch(RecordCallback callback, const LanBinding& binding);
    /// Also waits for a stop under way on another thread, unless it is called from the search's callback.
    void StopSearch();

    /// The service is closed until it is opened; closing it stops the search.
    void Open();
    void Close();

    SdkErrorCode SetConfigOverNet(LanNetConfig& config, uint32_t waitMs, const LanBinding& binding);
    SdkErrorCode SetInitDev(const LanInitDevParam& settings, uint32_t waitMs);

private:
    class ContinuousSearch;

    void EndSearch(bool close);
    void SendFirstSearchRequest(CBroadcast& broadcaster);
    Ref<CBroadcast> SearchBroadcaster();
    SdkErrorCode RunSetup(uint16_t command, ByteVector request, uint32_t waitMs, const LanBinding& binding);

    std::atomic<bool> factoryMode_ = false;  // as read at the latest start of any search
    std::mutex mutex_;
    std::unique_ptr<ContinuousSearch> search_;
    bool closed_ = true;
    size_t stopsUnderWay_ = 0;
    std::condition_variable stopped_;
};

}  // namespace dvrlink

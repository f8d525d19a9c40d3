#pragma once

#include <mutex>
#include <unordered_map>

#include "platform/native_sockets.h"

namespace dvrlink::platform {

bool RunsUnderWine();

/// Wine carries on with an overlapped request by its socket's handle value. If the socket is closed at that
/// moment, the request never completes, or moves its bytes over the next socket that gets the value. So the
/// requests must be known, and be ended before the close.
///
/// Any thread enters; `mutex_` guards the table.
class WineRequests {
public:
    void Add(const OVERLAPPED& request, SOCKET socket);
    /// Must be called before the request's memory is reused.
    void Remove(const OVERLAPPED& request);
    /// Returns when none of the socket's requests is running. It needs no thread to wait on the port.
    void CancelAll(SOCKET socket);

private:
    bool AnyRunning(SOCKET socket);

    std::mutex mutex_;
    std::unordered_map<const OVERLAPPED*, SOCKET> requests_;
};

}  // namespace dvrlink::platform

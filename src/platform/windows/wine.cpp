#include "platform/windows/wine.h"

#include <algorithm>

namespace dvrlink::platform {

bool RunsUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

void WineRequests::Add(const OVERLAPPED& request, SOCKET socket) {
    const std::lock_guard lock(mutex_);
    requests_[&request] = socket;
}

void WineRequests::Remove(const OVERLAPPED& request) {
    const std::lock_guard lock(mutex_);
    requests_.erase(&request);
}

void WineRequests::CancelAll(SOCKET socket) {
    // A request that is moving bytes just then misses the cancellation.
    for (DWORD pause = 0; AnyRunning(socket); pause = 1) {
        CancelIoEx(reinterpret_cast<HANDLE>(socket), nullptr);
        Sleep(pause);
    }
}

bool WineRequests::AnyRunning(SOCKET socket) {
    const std::lock_guard lock(mutex_);
    return std::ranges::any_of(requests_, [socket](const auto& entry) {
        return entry.second == socket && !HasOverlappedIoCompleted(entry.first);
    });
}

}  // namespace dvrlink::platform

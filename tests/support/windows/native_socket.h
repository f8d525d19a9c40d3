#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <optional>

// What differs between the systems' socket interfaces. Only sockets.cpp includes it.
namespace dvrlink::test::native {

using Socket = SOCKET;
using Length = int;

constexpr Socket kNoSocket = INVALID_SOCKET;
constexpr int kSendFlags = 0;
constexpr int kShutDownSending = SD_SEND;

inline void Start() {
    static WSADATA data;
    [[maybe_unused]] static const int started = WSAStartup(MAKEWORD(2, 2), &data);
}

inline Socket Open(int family, int type) {
    return socket(family, type, 0);
}

inline Socket Accept(Socket listener) {
    return accept(listener, nullptr, nullptr);
}

inline int Poll(pollfd& entry, int milliseconds) {
    return WSAPoll(&entry, 1, milliseconds);
}

inline int LastError() {
    return WSAGetLastError();
}

inline bool WasInterrupted() {
    return false;
}

/// Ends the calls that other threads are blocked in; a shutdown alone only fails later ones.
inline void Shutdown(Socket socket) {
    shutdown(socket, SD_BOTH);
    CancelIoEx(reinterpret_cast<HANDLE>(socket), nullptr);
}

inline void Close(Socket socket) {
    closesocket(socket);
}

/// Calls `visit` with each handle that the process may have until it returns true; false when none did.
/// Handles are multiples of four, and a test's stay far below the bound.
template <typename Visit>
bool FindDescriptor(Visit visit) {
    constexpr uintptr_t kBound = 1 << 16;
    for (uintptr_t handle = 4; handle < kBound; handle += 4) {
        if (visit(static_cast<Socket>(handle))) {
            return true;
        }
    }
    return false;
}

/// Winsock counts what a stream's peer has yet to acknowledge only in SIO_TCP_INFO, which Wine lacks.
inline std::optional<size_t> Unacknowledged(Socket /*socket*/) {
    return std::nullopt;
}

}  // namespace dvrlink::test::native

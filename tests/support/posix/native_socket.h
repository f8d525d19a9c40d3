#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

// What differs between the systems' socket interfaces. Only sockets.cpp includes it.
namespace dvrlink::test::native {

using Socket = int;
using Length = size_t;

constexpr Socket kNoSocket = -1;
constexpr int kSendFlags = MSG_NOSIGNAL;
constexpr int kShutDownSending = SHUT_WR;

inline void Start() {}

inline Socket Open(int family, int type) {
    return socket(family, type | SOCK_CLOEXEC, 0);
}

inline Socket Accept(Socket listener) {
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

inline int Poll(pollfd& entry, int milliseconds) {
    return poll(&entry, 1, milliseconds);
}

inline int LastError() {
    return errno;
}

inline bool WasInterrupted() {
    return errno == EINTR;
}

/// Ends the calls that other threads are blocked in.
inline void Shutdown(Socket socket) {
    shutdown(socket, SHUT_RDWR);
}

inline void Close(Socket socket) {
    close(socket);
}

/// Calls `visit` with each descriptor of the process until it returns true; false when none did.
template <typename Visit>
bool FindDescriptor(Visit visit) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        if (visit(static_cast<Socket>(std::atoi(entry.path().filename().c_str())))) {
            return true;
        }
    }
    return false;
}

/// What a stream has sent that its peer has yet to acknowledge.
inline std::optional<size_t> Unacknowledged(Socket socket) {
    int bytes = 0;
    return ioctl(socket, TIOCOUTQ, &bytes) == 0 ? std::optional<size_t>(bytes) : std::nullopt;
}

}  // namespace dvrlink::test::native

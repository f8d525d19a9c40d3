#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <algorithm>
#include <climits>

#include "platform/socket.h"

namespace dvrlink::platform {

using NativeSocket = SOCKET;

constexpr int kShutDownBoth = SD_BOTH;
constexpr int kShutDownSend = SD_SEND;

inline void CloseNativeSocket(NativeSocket socket) {
    closesocket(socket);
}

/// As much of a buffer as one call can take.
inline int TransferLength(std::span<const uint8_t> bytes) {
    return static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
}

}  // namespace dvrlink::platform

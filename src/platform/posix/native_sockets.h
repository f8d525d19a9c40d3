#pragma once

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/socket.h"

namespace dvrlink::platform {

using NativeSocket = int;

constexpr int kShutDownBoth = SHUT_RDWR;
constexpr int kShutDownSend = SHUT_WR;

inline void CloseNativeSocket(NativeSocket socket) {
    close(socket);
}

}  // namespace dvrlink::platform

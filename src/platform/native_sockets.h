#pragma once

// The Berkeley socket interface, for the code in this folder that is the same on every system.
#ifdef _WIN32
#include "platform/windows/native_sockets.h"
#else
#include "platform/posix/native_sockets.h"
#endif

namespace dvrlink::platform {

inline NativeSocket Native(const Socket& socket) {
    return static_cast<NativeSocket>(socket.GetHandle());
}

template <typename Value>
bool SetOption(const Socket& socket, int level, int name, const Value& value) {
    return setsockopt(Native(socket), level, name, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

}  // namespace dvrlink::platform

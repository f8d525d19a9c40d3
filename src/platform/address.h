#pragma once

#include "platform/native_sockets.h"
#include "platform/network.h"

namespace dvrlink::platform {

/// An endpoint in the form that the system's socket calls take and fill.
struct SocketAddress {
    /// Room for an address of either family.
    SocketAddress() = default;
    explicit SocketAddress(const Endpoint& endpoint);

    sockaddr* Get() { return reinterpret_cast<sockaddr*>(&storage); }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&storage); }

    sockaddr_in6 storage{};
    socklen_t length = sizeof storage;
};

int NativeFamily(AddressFamily family);
/// The address must be of one of the two IP families.
Endpoint ToEndpoint(const sockaddr* address);
in_addr ToIPv4Address(const Endpoint& endpoint);

}  // namespace dvrlink::platform

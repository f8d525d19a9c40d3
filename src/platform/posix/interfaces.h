#pragma once

#include <optional>
#include <vector>

#include "platform/network.h"

namespace dvrlink::platform {

/// One IPv4 address of a network interface.
struct InterfaceAddress {
    Endpoint address;
    Endpoint mask;
    unsigned index = 0;
    bool up = false;
    bool running = false;  // it has a link
    bool loopback = false;
};

/// In the system's order, which puts an interface's primary address first.
std::vector<InterfaceAddress> ListInterfaceAddresses();

/// The index of the interface that owns an IPv4 address; nothing when the address is not this host's.
std::optional<unsigned> InterfaceIndexOf(const Endpoint& local);

}  // namespace dvrlink::platform

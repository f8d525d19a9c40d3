#include "platform/posix/interfaces.h"

#include <ifaddrs.h>

#include <memory>

#include "platform/address.h"

namespace dvrlink::platform {
namespace {

bool Owns(const InterfaceAddress& entry, const Endpoint& local) {
    const in_addr_t difference = ToIPv4Address(entry.address).s_addr ^ ToIPv4Address(local).s_addr;
    // The loopback interface answers to its whole subnet.
    return (entry.loopback ? difference & ToIPv4Address(entry.mask).s_addr : difference) == 0;
}

}  // namespace

std::vector<InterfaceAddress> ListInterfaceAddresses() {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) {
        return {};
    }
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> list(first, freeifaddrs);

    std::vector<InterfaceAddress> addresses;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_netmask && entry->ifa_addr->sa_family == AF_INET) {
            addresses.push_back({.address = ToEndpoint(entry->ifa_addr),
                                 .mask = ToEndpoint(entry->ifa_netmask),
                                 .index = if_nametoindex(entry->ifa_name),
                                 .up = (entry->ifa_flags & IFF_UP) != 0,
                                 .running = (entry->ifa_flags & IFF_RUNNING) != 0,
                                 .loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0});
        }
    }
    return addresses;
}

std::optional<unsigned> InterfaceIndexOf(const Endpoint& local) {
    for (const InterfaceAddress& entry : ListInterfaceAddresses()) {
        if (Owns(entry, local)) {
            return entry.index;
        }
    }
    return std::nullopt;
}

}  // namespace dvrlink::platform

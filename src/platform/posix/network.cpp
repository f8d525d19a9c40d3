#include "platform/network.h"

#include <algorithm>
#include <set>

#include "platform/posix/interfaces.h"

namespace dvrlink::platform {

bool StartSocketLibrary() {
    return true;
}

bool StopSocketLibrary() {
    return true;
}

std::vector<Endpoint> AdapterAddresses() {
    std::vector<InterfaceAddress> entries = ListInterfaceAddresses();
    // An idle bridge or an unplugged port must not become the host's first address.
    std::stable_partition(entries.begin(), entries.end(), [](const auto& entry) { return entry.running; });

    std::vector<Endpoint> addresses;
    std::set<unsigned> seen;
    for (const InterfaceAddress& entry : entries) {
        if (entry.up && !entry.loopback && seen.insert(entry.index).second) {
            addresses.push_back(entry.address);
        }
    }
    return addresses;
}

}  // namespace dvrlink::platform

#include "platform/network.h"

#include "platform/address.h"

namespace dvrlink::platform {
namespace {

/// The system's linked list in the buffer that holds it; empty when there is none.
std::vector<IP_ADAPTER_ADDRESSES> ListAdapters() {
    constexpr ULONG kFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    constexpr int kAttempts = 3;  // the list may grow between two calls
    ULONG size = 16 * 1024;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::vector<IP_ADAPTER_ADDRESSES> buffer(size / sizeof(IP_ADAPTER_ADDRESSES) + 1);
        if (GetAdaptersAddresses(AF_INET, kFlags, nullptr, buffer.data(), &size) == NO_ERROR) {
            return buffer;
        }
    }
    return {};
}

}  // namespace

bool StartSocketLibrary() {
    WSADATA description;
    return WSAStartup(MAKEWORD(2, 2), &description) == 0;
}

bool StopSocketLibrary() {
    return WSACleanup() == 0;
}

std::vector<Endpoint> AdapterAddresses() {
    const std::vector<IP_ADAPTER_ADDRESSES> list = ListAdapters();
    std::vector<Endpoint> addresses;
    for (const auto* adapter = list.empty() ? nullptr : list.data(); adapter; adapter = adapter->Next) {
        if (adapter->OperStatus == IfOperStatusUp && adapter->IfType != IF_TYPE_SOFTWARE_LOOPBACK &&
            adapter->FirstUnicastAddress) {
            addresses.push_back(ToEndpoint(adapter->FirstUnicastAddress->Address.lpSockaddr));
        }
    }
    return addresses;
}

}  // namespace dvrlink::platform

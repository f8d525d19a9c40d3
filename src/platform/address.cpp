#include "platform/address.h"

#include <cstring>

namespace dvrlink::platform {

SocketAddress::SocketAddress(const Endpoint& endpoint) {
    if (endpoint.family == AddressFamily::IPv6) {
        storage.sin6_family = AF_INET6;
        storage.sin6_port = htons(endpoint.port);
        storage.sin6_scope_id = endpoint.scope;
        std::memcpy(&storage.sin6_addr, endpoint.address.data(), sizeof storage.sin6_addr);
        return;
    }
    const sockaddr_in v4{
        .sin_family = AF_INET, .sin_port = htons(endpoint.port), .sin_addr = ToIPv4Address(endpoint)};
    std::memcpy(Get(), &v4, sizeof v4);
    length = sizeof v4;
}

int NativeFamily(AddressFamily family) {
    return family == AddressFamily::IPv6 ? AF_INET6 : AF_INET;
}

Endpoint ToEndpoint(const sockaddr* address) {
    // Copied out, because the bytes may belong to an object of another type.
    sockaddr_in v4;
    std::memcpy(&v4, address, sizeof v4);
    Endpoint endpoint{.port = ntohs(v4.sin_port)};
    if (v4.sin_family != AF_INET6) {
        std::memcpy(endpoint.address.data(), &v4.sin_addr, sizeof v4.sin_addr);
        return endpoint;
    }
    sockaddr_in6 v6;
    std::memcpy(&v6, address, sizeof v6);
    endpoint.family = AddressFamily::IPv6;
    endpoint.scope = v6.sin6_scope_id;
    std::memcpy(endpoint.address.data(), &v6.sin6_addr, sizeof v6.sin6_addr);
    return endpoint;
}

in_addr ToIPv4Address(const Endpoint& endpoint) {
    in_addr address;
    std::memcpy(&address, endpoint.address.data(), sizeof address);
    return address;
}

}  // namespace dvrlink::platform

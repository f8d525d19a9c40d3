#include "platform/network.h"

#include <charconv>
#include <memory>

#include "platform/address.h"

namespace dvrlink::platform {
namespace {

constexpr char kScopeMark = '%';

/// The index of an interface that is given by number or by name; 0 when there is none.
uint32_t ParseScope(const std::string& text) {
    uint32_t index = 0;
    const char* end = text.data() + text.size();
    return std::from_chars(text.data(), end, index).ptr == end ? index : if_nametoindex(text.c_str());
}

}  // namespace

std::optional<Endpoint> Endpoint::Parse(const std::string& text, uint16_t port) {
    if (Endpoint v4{.port = port}; inet_pton(AF_INET, text.c_str(), v4.address.data()) == 1) {
        return v4;
    }
    Endpoint v6{.family = AddressFamily::IPv6, .port = port};
    const size_t mark = text.find(kScopeMark);
    if (inet_pton(AF_INET6, text.substr(0, mark).c_str(), v6.address.data()) != 1) {
        return std::nullopt;
    }
    if (mark == std::string::npos) {
        return v6;
    }
    v6.scope = ParseScope(text.substr(mark + 1));
    return v6.scope != 0 ? std::optional(v6) : std::nullopt;
}

std::string Endpoint::AddressText() const {
    std::array<char, INET6_ADDRSTRLEN> digits{};
    inet_ntop(NativeFamily(family), address.data(), digits.data(), digits.size());
    const std::string text = digits.data();
    return scope != 0 ? text + kScopeMark + std::to_string(scope) : text;
}

std::vector<ResolvedAddress> Resolve(const std::string& host, std::optional<AddressFamily> family) {
    const addrinfo hints{.ai_family = family ? NativeFamily(*family) : AF_UNSPEC,
                         .ai_socktype = SOCK_STREAM,
                         .ai_protocol = IPPROTO_TCP};
    addrinfo* first = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &first) != 0) {
        return {};
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(first, freeaddrinfo);

    std::vector<ResolvedAddress> addresses;
    for (const addrinfo* entry = first; entry; entry = entry->ai_next) {
        addresses.push_back({ToEndpoint(entry->ai_addr), static_cast<uint32_t>(entry->ai_flags)});
    }
    return addresses;
}

std::optional<Endpoint> FirstHostAddress() {
    const std::vector<Endpoint> adapters = AdapterAddresses();
    return adapters.empty() ? Endpoint{.address = {127, 0, 0, 1}} : adapters.front();
}

}  // namespace dvrlink::platform

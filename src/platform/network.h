#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dvrlink::platform {

enum class AddressFamily { IPv4, IPv6 };

/// An IP address and a port. The default is the IPv4 wildcard with port 0.
struct Endpoint {
    AddressFamily family = AddressFamily::IPv4;
    std::array<uint8_t, 16> address{};  // network order; IPv4 uses the first four bytes
    uint16_t port = 0;
    uint32_t scope = 0;  // the interface of a link-local IPv6 address

    /// Reads a numeric address of either family. Never asks a name server.
    static std::optional<Endpoint> Parse(const std::string& text, uint16_t port);
    /// The address in the form that Parse reads.
    std::string AddressText() const;
    bool IsWildcard() const { return address == decltype(address){}; }
};

struct ResolvedAddress {
    Endpoint endpoint;
    uint32_t flags = 0;  // as the resolver reports them
};

/// Each successful start is undone by one stop. Sockets and the resolver need the library started.
bool StartSocketLibrary();
bool StopSocketLibrary();

/// The TCP addresses of a host name or numeric address, in the resolver's order; empty when it has none.
std::vector<ResolvedAddress> Resolve(const std::string& host, std::optional<AddressFamily> family = {});

/// The first IPv4 address of each network adapter that is up, loopback excepted.
std::vector<Endpoint> AdapterAddresses();

/// This machine's first IPv4 address: a real interface's where there is one, else the loopback address.
std::optional<Endpoint> FirstHostAddress();

}  // namespace dvrlink::platform

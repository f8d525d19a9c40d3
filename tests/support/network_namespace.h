#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "support/sockets.h"

namespace dvrlink::test {

/// A datagram socket of the devices at the far end of a link, as a UdpSocket is. Any thread may enter.
class DeviceSocket {
public:
    virtual ~DeviceSocket() = default;

    virtual void SetMulticastInterface(const std::string& interfaceAddress) = 0;
    virtual bool SendTo(const std::string& address, uint16_t port, ByteView bytes) = 0;
    /// Nothing once closed, or when nothing came in time.
    virtual std::optional<Datagram> Receive(Milliseconds timeout = kPatience) = 0;
    /// Also ends a Receive that another thread is blocked in.
    virtual void Close() = 0;
};

/// One network adapter of the host, and the network of devices at the other end of its cable. The n-th link
/// of a test, counted from 1, is 10.77.n.0/24.
class NetworkLink {
public:
    virtual ~NetworkLink() = default;

    std::string HostAddress() const { return prefix_ + "1"; }
    /// The far side has kDeviceAddresses of them. A socket that is bound to none sends from the first.
    std::string DeviceAddress(int index = 0) const { return prefix_ + std::to_string(2 + index); }

    /// A socket on the far side, which may broadcast. A given port is shared with other sockets; 0 takes a
    /// free one. Throws when it cannot be set up.
    virtual std::unique_ptr<DeviceSocket> OpenDeviceSocket(const std::string& address,
                                                           uint16_t port = 0) const = 0;

    static constexpr int kDeviceAddresses = 3;

protected:
    explicit NetworkLink(std::string prefix) : prefix_(std::move(prefix)) {}

private:
    std::string prefix_;
};

/// The network of a test's own. It has no default route. On Linux it starts with loopback alone. On Windows
/// it has the links of the whole session from the start, which AddLink hands out in order, and a route that
/// takes a broadcast from a host's socket that no address binds to the first link.
class TestNetwork {
public:
    virtual ~TestNetwork() = default;

    /// The link is up when this returns, and lives as long as the network.
    virtual const NetworkLink& AddLink() = 0;
    /// Whether a socket on the host's side has joined this multicast group.
    virtual bool HasJoined(const std::string& group) const = 0;
    /// Whether a socket on the host's side hears every group that any socket there joined on its port, not
    /// only its own. So it is under Wine, where Linux delivers the datagrams and Winsock cannot ask it not
    /// to.
    virtual bool HostHearsEveryJoinedGroup() const = 0;
};

/// Runs `test` in a network namespace of its own, where broadcasts and multicasts reach no real network.
/// It must be the whole body of its TEST and initialise the library itself: on Linux it runs on another
/// thread, and for an ordinary user in another process.
///
/// Wine makes every socket in its server, so under Wine the tests share the one network that
/// scripts/with-wine makes for the whole session, and take turns. Where there is no such network to give, the
/// test is skipped; if DVRLINK_REQUIRE_NAMESPACES is set in the environment, it fails instead.
void RunInOwnNetwork(const std::function<void(TestNetwork&)>& test);

}  // namespace dvrlink::test

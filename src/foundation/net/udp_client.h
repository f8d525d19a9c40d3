#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "foundation/net/socket_link.h"

namespace dvrlink {

/// An IPv4 datagram socket that sends to one destination and receives from anyone.
///
/// `mutex_` guards `link_`. One thread opens at a time; any may send or close.
class TPUDPClient : public ITPObject {
public:
    explicit TPUDPClient(ITPListener& listener) : ITPObject(listener) {}

    /// Without a local address and port, the host's first address and a port of our own are bound.
    bool BindOpen(const std::string& localAddress, uint16_t localPort, const std::string& address,
                  uint16_t port);
    bool Open(const std::string& address, uint16_t port) { return BindOpen({}, 0, address, port); }
    SendResult Send(uint32_t sendId, CAutoBufferPtr data);
    /// Waits for a delivery that runs on another thread.
    void Close();

protected:
    /// The socket, bound and prepared; not open after a failure.
    virtual platform::Socket MakeSocket(const platform::Endpoint& local, const platform::Endpoint& remote);
    /// The destination that an empty address stands for.
    virtual std::string DefaultDestination() const { return "0.0.0.0"; }

private:
    void OnLinkLost(CSocketLink& link) override { listener_.onClose(link.GetId()); }

    Ref<CSocketLink> Link();

    std::mutex mutex_;
    Ref<CSocketLink> link_;
};

/// Sends to every host of the local network, unless it is given an address.
class TPBroadcast final : public TPUDPClient {
public:
    using TPUDPClient::TPUDPClient;

private:
    platform::Socket MakeSocket(const platform::Endpoint& local, const platform::Endpoint& remote) override;
    std::string DefaultDestination() const override { return "255.255.255.255"; }
};

/// A member of the multicast group that it is opened on.
class TPMulticastClient final : public TPUDPClient {
public:
    using TPUDPClient::TPUDPClient;

private:
    platform::Socket MakeSocket(const platform::Endpoint& local, const platform::Endpoint& remote) override;
};

}  // namespace dvrlink

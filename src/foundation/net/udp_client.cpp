#include "foundation/net/udp_client.h"

#include "foundation/net/completion_key.h"

namespace dvrlink {
namespace {

constexpr int kBindAttempts = 10000;

}  // namespace

bool TPUDPClient::BindOpen(const std::string& localAddress, uint16_t localPort, const std::string& address,
                           uint16_t port) {
    const auto local = ParseLocalEndpoint(localAddress, localPort);
    const auto remote = platform::Endpoint::Parse(address.empty() ? DefaultDestination() : address, port);
    const auto isIPv4 = [](const auto& endpoint) {
        return endpoint && endpoint->family == platform::AddressFamily::IPv4;
    };
    if (Link() || !isIPv4(local) || !isIPv4(remote)) {
        return false;
    }
    platform::Socket socket = MakeSocket(*local, *remote);
    const auto socketId = static_cast<uint32_t>(socket.GetHandle());
    const auto link =
        socket.IsOpen() ? CSocketLink::Open(*this, std::move(socket), socketId, remote) : nullptr;
    if (!link) {
        return false;
    }
    {
        const std::lock_guard lock(mutex_);
        link_ = link;
    }
    if (!link->Start()) {
        Close();
        return false;
    }
    return true;
}

SendResult TPUDPClient::Send(uint32_t sendId, CAutoBufferPtr data) {
    const auto link = Link();
    const bool sent = link && link->Send(sendId, std::move(data)) == SendResult::Sent;
    return sent ? SendResult::Sent : SendResult::Failed;
}

void TPUDPClient::Close() {
    std::unique_lock lock(mutex_);
    const Owned link(std::move(link_));
    lock.unlock();
}

Ref<CSocketLink> TPUDPClient::Link() {
    const std::lock_guard lock(mutex_);
    return link_;
}

platform::Socket TPUDPClient::MakeSocket(const platform::Endpoint& local,
                                         const platform::Endpoint& /*remote*/) {
    if (local.port != 0 || !local.IsWildcard()) {
        return CreateSocket(platform::Socket::Datagram(), local);
    }
    auto host = platform::FirstHostAddress();
    for (int attempt = 0; host && attempt < kBindAttempts; ++attempt) {
        host->port = NextLocalUdpPort();
        if (platform::Socket socket = CreateSocket(platform::Socket::Datagram(), *host); socket.IsOpen()) {
            return socket;
        }
    }
    return {};
}

platform::Socket TPBroadcast::MakeSocket(const platform::Endpoint& local, const platform::Endpoint& remote) {
    platform::Socket socket = TPUDPClient::MakeSocket(local, remote);
    if (socket.IsOpen()) {
        socket.EnableBroadcast();
    }
    return socket;
}

platform::Socket TPMulticastClient::MakeSocket(const platform::Endpoint& local,
                                               const platform::Endpoint& remote) {
    const bool localGiven = local.port != 0 && !local.IsWildcard();
    auto member = localGiven ? local : platform::FirstHostAddress();
    if (!member) {
        return {};
    }
    if (!localGiven) {
        member->port = remote.port;
    }
    platform::Socket socket = platform::Socket::Datagram();
    socket.EnableAddressReuse();
    socket = CreateSocket(std::move(socket), *member);
    if (socket.IsOpen() && !socket.JoinGroup(remote, *member)) {
        CloseUnwatchedSocket(socket);
    }
    return socket;
}

}  // namespace dvrlink

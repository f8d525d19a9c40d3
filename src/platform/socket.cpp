#include "platform/socket.h"

#include "platform/address.h"

namespace dvrlink::platform {

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNoHandle);
        datagram_ = other.datagram_;
        interfaceAddress_ = other.interfaceAddress_;
    }
    return *this;
}

std::optional<Endpoint> Socket::LocalEndpoint() const {
    SocketAddress address;
    if (getsockname(Native(*this), address.Get(), &address.length) != 0) {
        return std::nullopt;
    }
    Endpoint local = ToEndpoint(address.Get());
    if (interfaceAddress_) {
        local.address = interfaceAddress_->address;
    }
    return local;
}

void Socket::SetBufferSizes(int receiveBytes, int sendBytes) {
    if (receiveBytes > 0) {
        SetOption(*this, SOL_SOCKET, SO_RCVBUF, receiveBytes);
    }
    if (sendBytes > 0) {
        SetOption(*this, SOL_SOCKET, SO_SNDBUF, sendBytes);
    }
}

void Socket::DisableSendDelay() {
    SetOption(*this, IPPROTO_TCP, TCP_NODELAY, 1);
}

void Socket::EnableBroadcast() {
    SetOption(*this, SOL_SOCKET, SO_BROADCAST, 1);
}

void Socket::EnableAddressReuse() {
    SetOption(*this, SOL_SOCKET, SO_REUSEADDR, 1);
}

bool Socket::JoinGroup(const Endpoint& group, const Endpoint& local) {
    const ip_mreq membership{.imr_multiaddr = ToIPv4Address(group), .imr_interface = ToIPv4Address(local)};
    return SetOption(*this, IPPROTO_IP, IP_ADD_MEMBERSHIP, membership) &&
           SetOption(*this, IPPROTO_IP, IP_MULTICAST_IF, membership.imr_interface);
}

bool Socket::Listen(int backlog) {
    return listen(Native(*this), backlog) == 0;
}

void Socket::Shutdown(Ending ending) {
    if (!datagram_) {
        shutdown(Native(*this), ending == Ending::Both ? kShutDownBoth : kShutDownSend);
    }
}

void Socket::Close() {
    if (IsOpen()) {
        CloseNativeSocket(Native(*this));
        handle_ = kNoHandle;
    }
}

}  // namespace dvrlink::platform

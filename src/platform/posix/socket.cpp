#include "platform/socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/address.h"
#include "platform/clock.h"
#include "platform/posix/interfaces.h"
#include "platform/posix/retry.h"
#include "platform/posix/transfer.h"

namespace dvrlink::platform {
namespace {

bool WaitFor(const Socket& socket, short events, uint32_t milliseconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    pollfd request{.fd = Native(socket), .events = events};
    const auto pollForTheRest = [&] {
        const int64_t left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int timeout = static_cast<int>(std::clamp<int64_t>(left, 0, INT_MAX));
        return poll(&request, 1, milliseconds == kWaitForever ? -1 : timeout);
    };
    return socket.IsOpen() && RetryInterrupted(pollForTheRest) > 0;
}

bool BindTo(const Socket& socket, const Endpoint& local) {
    const SocketAddress address(local);
    return bind(Native(socket), address.Get(), address.length) == 0;
}

/// Linux keeps broadcasts and multicasts from a socket that is bound to an address. So the socket takes the
/// wildcard, is tied to the address's interface, and names its source address in every send.
bool BindToInterface(const Socket& socket, const Endpoint& local) {
    const std::optional<unsigned> index = InterfaceIndexOf(local);
    if (!index) {
        return false;
    }
    // Kernels before 5.7 refuse this to an unprivileged process. The socket then hears every interface, and
    // its source address still picks the one that a broadcast leaves by.
    SetOption(socket, SOL_SOCKET, SO_BINDTOIFINDEX, *index);
    return BindTo(socket, {.port = local.port});
}

}  // namespace

Socket Socket::Stream(AddressFamily family) {
    return {socket(NativeFamily(family), SOCK_STREAM | SOCK_CLOEXEC, 0), false};
}

Socket Socket::Datagram() {
    Socket made(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0), true);
    // By default a socket also receives the groups that other sockets joined.
    SetOption(made, IPPROTO_IP, IP_MULTICAST_ALL, 0);
    return made;
}

bool Socket::Bind(const Endpoint& local) {
    const bool toInterface = datagram_ && local.family == AddressFamily::IPv4 && !local.IsWildcard();
    // A listener must get its port back while old connections linger, and the wildcard that stands in for an
    // interface's address must not claim the port on the host's other addresses.
    if (local.port != 0 && (!datagram_ || toInterface)) {
        EnableAddressReuse();
    }
    if (local.family == AddressFamily::IPv6) {
        SetOption(*this, IPPROTO_IPV6, IPV6_V6ONLY, 1);
    }
    if (!toInterface) {
        return BindTo(*this, local);
    }
    if (!BindToInterface(*this, local)) {
        return false;
    }
    interfaceAddress_ = local;
    return true;
}

bool Socket::SetNonBlocking() {
    const int flags = fcntl(Native(*this), F_GETFL);
    return flags != -1 && fcntl(Native(*this), F_SETFL, flags | O_NONBLOCK) == 0;
}

bool Socket::Connect(const Endpoint& remote) {
    const SocketAddress address(remote);
    if (connect(Native(*this), address.Get(), address.length) == 0 || errno == EINPROGRESS) {
        return true;
    }
    // An interrupted connect goes on in the background.
    return errno == EINTR && WaitConnected(kWaitForever);
}

bool Socket::WaitConnected(uint32_t milliseconds) {
    // Only a connected socket has a peer. SO_ERROR would tell a failure to the first caller alone.
    SocketAddress peer;
    return WaitFor(*this, POLLOUT, milliseconds) && getpeername(Native(*this), peer.Get(), &peer.length) == 0;
}

Socket Socket::Accept(Endpoint& peer) {
    SocketAddress address;
    const auto accept = [&] { return accept4(Native(*this), address.Get(), &address.length, SOCK_CLOEXEC); };
    Socket client(RetryInterrupted(accept), false);
    if (client.IsOpen()) {
        peer = ToEndpoint(address.Get());
    }
    return client;
}

bool Socket::WaitReadable(uint32_t milliseconds) {
    return WaitFor(*this, POLLIN, milliseconds);
}

Transfer Socket::Send(std::span<const uint8_t> bytes) {
    return SendBytes(Native(*this), bytes);
}

Transfer Socket::SendTo(std::span<const uint8_t> bytes, const Endpoint& remote) {
    return SendDatagram(Native(*this), bytes, remote, interfaceAddress_);
}

Transfer Socket::Receive(std::span<uint8_t> buffer) {
    if (!datagram_) {
        return ReceiveBytes(Native(*this), buffer);
    }
    Endpoint sender;
    return ReceiveDatagram(Native(*this), buffer, sender);
}

std::optional<size_t> Socket::WaitingBytes() const {
    int bytes = 0;
    return ioctl(Native(*this), FIONREAD, &bytes) == 0 ? std::optional<size_t>(bytes) : std::nullopt;
}

}  // namespace dvrlink::platform

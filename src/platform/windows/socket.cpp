#include "platform/socket.h"

#include "platform/address.h"
#include "platform/clock.h"
#include "platform/windows/wine.h"

#include <mswsock.h>

namespace dvrlink::platform {
namespace {

Socket::Handle Open(int family, int type) {
    return static_cast<Socket::Handle>(
        WSASocketW(family, type, 0, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT));
}

bool SetBlocking(const Socket& socket, bool blocking) {
    u_long nonBlocking = !blocking;
    return ioctlsocket(Native(socket), FIONBIO, &nonBlocking) == 0;
}

/// By default the ICMP answer to a send fails the socket's next receive.
void IgnoreIcmpErrors(const Socket& socket) {
    constexpr DWORD kTimeExceeded = _WSAIOW(IOC_VENDOR, 15);  // SIO_UDP_NETRESET, which MinGW lacks
    for (const DWORD report : {static_cast<DWORD>(SIO_UDP_CONNRESET), kTimeExceeded}) {
        BOOL enabled = FALSE;
        DWORD returned = 0;
        WSAIoctl(Native(socket), report, &enabled, sizeof enabled, nullptr, 0, &returned, nullptr, nullptr);
    }
}

fd_set SetOf(const Socket& socket) {
    return {.fd_count = 1, .fd_array = {Native(socket)}};
}

bool Select(fd_set* readable, fd_set* writable, fd_set* failed, uint32_t milliseconds) {
    timeval timeout{.tv_sec = static_cast<long>(milliseconds / 1000),
                    .tv_usec = static_cast<long>(milliseconds % 1000 * 1000)};
    return select(0, readable, writable, failed, milliseconds == kWaitForever ? nullptr : &timeout) > 0;
}

Transfer ToTransfer(int count) {
    if (count != SOCKET_ERROR) {
        return {.outcome = Transfer::Outcome::Done, .bytes = static_cast<size_t>(count)};
    }
    const int error = WSAGetLastError();
    return {.outcome = error == WSAEWOULDBLOCK ? Transfer::Outcome::WouldBlock : Transfer::Outcome::Failed,
            .error = error};
}

}  // namespace

Socket Socket::Stream(AddressFamily family) {
    return {Open(NativeFamily(family), SOCK_STREAM), false};
}

Socket Socket::Datagram() {
    Socket made(Open(AF_INET, SOCK_DGRAM), true);
    IgnoreIcmpErrors(made);
    return made;
}

bool Socket::Bind(const Endpoint& local) {
    // Wine binds a datagram socket to the wildcard when the address is not this host's, and its broadcasts
    // would then leave by any adapter. A stream socket is told the truth.
    if (datagram_ && RunsUnderWine() &&
        !Stream(local.family).Bind({.family = local.family, .address = local.address})) {
        return false;
    }
    const SocketAddress address(local);
    return bind(Native(*this), address.Get(), address.length) == 0;
}

bool Socket::SetNonBlocking() {
    return SetBlocking(*this, false);
}

bool Socket::Connect(const Endpoint& remote) {
    const SocketAddress address(remote);
    return connect(Native(*this), address.Get(), address.length) == 0 || WSAGetLastError() == WSAEWOULDBLOCK;
}

bool Socket::WaitConnected(uint32_t milliseconds) {
    fd_set connected = SetOf(*this);
    fd_set failed = SetOf(*this);
    return Select(nullptr, &connected, &failed, milliseconds) && failed.fd_count == 0;
}

Socket Socket::Accept(Endpoint& peer) {
    SocketAddress address;
    Socket client(static_cast<Handle>(accept(Native(*this), address.Get(), &address.length)), false);
    if (client.IsOpen()) {
        peer = ToEndpoint(address.Get());
        SetHandleInformation(reinterpret_cast<HANDLE>(client.handle_), HANDLE_FLAG_INHERIT, 0);
        // Every new socket blocks, whatever its listener does.
        SetBlocking(client, true);
    }
    return client;
}

bool Socket::WaitReadable(uint32_t milliseconds) {
    fd_set readable = SetOf(*this);
    return Select(&readable, nullptr, nullptr, milliseconds);
}

Transfer Socket::Send(std::span<const uint8_t> bytes) {
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    return ToTransfer(send(Native(*this), data, TransferLength(bytes), 0));
}

Transfer Socket::SendTo(std::span<const uint8_t> bytes, const Endpoint& remote) {
    const SocketAddress address(remote);
    const auto* data = reinterpret_cast<const char*>(bytes.data());
    return ToTransfer(sendto(Native(*this), data, TransferLength(bytes), 0, address.Get(), address.length));
}

Transfer Socket::Receive(std::span<uint8_t> buffer) {
    auto* data = reinterpret_cast<char*>(buffer.data());
    const Transfer transfer = ToTransfer(recv(Native(*this), data, TransferLength(buffer), 0));
    // A datagram that is longer than the buffer is cut, and the socket stays sound.
    return transfer.error == WSAEMSGSIZE ? ToTransfer(TransferLength(buffer)) : transfer;
}

std::optional<size_t> Socket::WaitingBytes() const {
    u_long bytes = 0;
    return ioctlsocket(Native(*this), FIONREAD, &bytes) == 0 ? std::optional<size_t>(bytes) : std::nullopt;
}

}  // namespace dvrlink::platform

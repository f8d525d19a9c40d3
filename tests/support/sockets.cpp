#include "support/sockets.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "native_socket.h"

namespace dvrlink::test {
namespace {

constexpr size_t kLargestDatagram = 65536;
// Not every system wakes a poll when its socket is shut down, so waits look up this often.
constexpr Milliseconds kPollSlice{50};

void Check(bool succeeded, const char* call) {
    if (!succeeded) {
        throw std::system_error(native::LastError(), std::system_category(), call);
    }
}

struct NativeAddress {
    sockaddr_storage storage{};
    socklen_t size = sizeof(storage);

    sockaddr* Get() { return reinterpret_cast<sockaddr*>(&storage); }
};

NativeAddress ToNative(const std::string& address, uint16_t port) {
    native::Start();
    const addrinfo hints{.ai_flags = AI_NUMERICHOST};
    addrinfo* found = nullptr;
    if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        throw std::runtime_error("not an address: " + address);
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(found, freeaddrinfo);
    NativeAddress result{.size = static_cast<socklen_t>(found->ai_addrlen)};
    std::memcpy(&result.storage, found->ai_addr, found->ai_addrlen);
    return result;
}

SocketAddress FromNative(NativeAddress address) {
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> port{};
    getnameinfo(address.Get(), address.size, host.data(), NI_MAXHOST, port.data(), NI_MAXSERV,
                NI_NUMERICHOST | NI_NUMERICSERV);
    return {host.data(), static_cast<uint16_t>(std::atoi(port.data()))};
}

in_addr ToIpv4(const std::string& address) {
    in_addr result{};
    Check(inet_pton(AF_INET, address.c_str(), &result) == 1, "inet_pton");
    return result;
}

}  // namespace

class BlockingSocket::Descriptor {
public:
    explicit Descriptor(native::Socket socket) : socket_(socket) {
        Check(socket != native::kNoSocket, "socket");
    }
    ~Descriptor() { native::Close(socket_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    static std::shared_ptr<Descriptor> Bound(int type, const std::string& address, uint16_t port) {
        NativeAddress local = ToNative(address, port);
        auto descriptor = std::make_shared<Descriptor>(native::Open(local.storage.ss_family, type));
        descriptor->SetOption(SOL_SOCKET, SO_REUSEADDR, int{port != 0});
        Check(bind(descriptor->Get(), local.Get(), local.size) == 0, "bind");
        return descriptor;
    }

    native::Socket Get() const { return socket_; }

    template <typename T>
    void SetOption(int level, int name, const T& value) {
        Check(setsockopt(socket_, level, name, reinterpret_cast<const char*>(&value), sizeof(T)) == 0,
              "setsockopt");
    }

    uint16_t Port() const {
        NativeAddress local;
        getsockname(socket_, local.Get(), &local.size);
        return FromNative(local).port;
    }

private:
    const native::Socket socket_;
};

BlockingSocket::BlockingSocket(std::shared_ptr<Descriptor> descriptor)
    : descriptor_(std::move(descriptor)), port_(descriptor_->Port()) {}

void BlockingSocket::Close() {
    const std::lock_guard lock(mutex_);
    if (const auto descriptor = std::exchange(descriptor_, nullptr)) {
        native::Shutdown(descriptor->Get());
    }
}

void BlockingSocket::SetReceiveBufferSize(int size) {
    if (const auto descriptor = Hold()) {
        descriptor->SetOption(SOL_SOCKET, SO_RCVBUF, size);
    }
}

std::shared_ptr<BlockingSocket::Descriptor> BlockingSocket::Hold() const {
    const std::lock_guard lock(mutex_);
    return descriptor_;
}

std::shared_ptr<BlockingSocket::Descriptor> BlockingSocket::HoldWhenReadable(Milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (const auto descriptor = Hold()) {
        pollfd entry{.fd = descriptor->Get(), .events = POLLIN};
        if (native::Poll(entry, static_cast<int>(std::min(timeout, kPollSlice).count())) > 0) {
            return Hold();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
    }
    return nullptr;
}

std::unique_ptr<TcpConnection> TcpConnection::Connect(const std::string& address, uint16_t port,
                                                      int receiveBufferSize) {
    NativeAddress peer = ToNative(address, port);
    auto descriptor = std::make_shared<Descriptor>(native::Open(peer.storage.ss_family, SOCK_STREAM));
    if (receiveBufferSize != 0) {
        descriptor->SetOption(SOL_SOCKET, SO_RCVBUF, receiveBufferSize);
    }
    if (connect(descriptor->Get(), peer.Get(), peer.size) != 0) {
        return nullptr;
    }
    return std::make_unique<TcpConnection>(std::move(descriptor));
}

TcpConnection::TcpConnection(std::shared_ptr<Descriptor> descriptor) : BlockingSocket(descriptor) {
    descriptor->SetOption(IPPROTO_TCP, TCP_NODELAY, 1);
    NativeAddress peer;
    getpeername(descriptor->Get(), peer.Get(), &peer.size);
    peer_ = FromNative(peer);
}

bool TcpConnection::Send(ByteView bytes) {
    const auto descriptor = Hold();
    while (descriptor && !bytes.empty()) {
        const auto sent = send(descriptor->Get(), reinterpret_cast<const char*>(bytes.data()),
                               static_cast<native::Length>(bytes.size()), native::kSendFlags);
        if (sent >= 0) {
            bytes = bytes.subspan(sent);
        } else if (!native::WasInterrupted()) {
            return false;
        }
    }
    return descriptor != nullptr;
}

size_t TcpConnection::ReceiveSome(std::span<uint8_t> buffer) {
    while (const auto descriptor = Hold()) {
        const auto received = recv(descriptor->Get(), reinterpret_cast<char*>(buffer.data()),
                                   static_cast<native::Length>(buffer.size()), 0);
        if (received >= 0) {
            return received;
        }
        if (!native::WasInterrupted()) {
            break;
        }
    }
    return 0;
}

Bytes TcpConnection::Receive(size_t count, Milliseconds timeout) {
    Bytes bytes(count);
    size_t filled = 0;
    while (filled < count && HoldWhenReadable(timeout)) {
        const size_t received = ReceiveSome(std::span(bytes).subspan(filled));
        if (received == 0) {
            break;
        }
        filled += received;
    }
    bytes.resize(filled);
    return bytes;
}

bool TcpConnection::WaitClosed(Milliseconds timeout) {
    Bytes discarded(kLargestDatagram);
    while (HoldWhenReadable(timeout)) {
        if (ReceiveSome(discarded) == 0) {
            return true;
        }
    }
    return Hold() == nullptr;
}

std::optional<size_t> TcpConnection::Unacknowledged() const {
    const auto descriptor = Hold();
    return descriptor ? native::Unacknowledged(descriptor->Get()) : std::nullopt;
}

TcpListener::TcpListener(const std::string& address, uint16_t port)
    : BlockingSocket(Descriptor::Bound(SOCK_STREAM, address, port)) {
    Check(listen(Hold()->Get(), SOMAXCONN) == 0, "listen");
}

std::unique_ptr<TcpConnection> TcpListener::Accept(Milliseconds timeout) {
    const auto listener = HoldWhenReadable(timeout);
    const native::Socket accepted = listener ? native::Accept(listener->Get()) : native::kNoSocket;
    if (accepted == native::kNoSocket) {
        return nullptr;
    }
    return std::make_unique<TcpConnection>(std::make_shared<Descriptor>(accepted));
}

UdpSocket::UdpSocket(const std::string& address, uint16_t port)
    : BlockingSocket(Descriptor::Bound(SOCK_DGRAM, address, port)) {
    Hold()->SetOption(SOL_SOCKET, SO_BROADCAST, 1);
}

void UdpSocket::JoinGroup(const std::string& group, const std::string& interfaceAddress) {
    Hold()->SetOption(IPPROTO_IP, IP_ADD_MEMBERSHIP, ip_mreq{ToIpv4(group), ToIpv4(interfaceAddress)});
}

void UdpSocket::SetMulticastInterface(const std::string& interfaceAddress) {
    Hold()->SetOption(IPPROTO_IP, IP_MULTICAST_IF, ToIpv4(interfaceAddress));
}

bool UdpSocket::SendTo(const std::string& address, uint16_t port, ByteView bytes) {
    NativeAddress peer = ToNative(address, port);
    const auto descriptor = Hold();
    return descriptor &&
           sendto(descriptor->Get(), reinterpret_cast<const char*>(bytes.data()),
                  static_cast<native::Length>(bytes.size()), native::kSendFlags, peer.Get(), peer.size) >= 0;
}

std::optional<Datagram> UdpSocket::Receive(Milliseconds timeout) {
    const auto descriptor = HoldWhenReadable(timeout);
    if (!descriptor) {
        return std::nullopt;
    }
    Bytes bytes(kLargestDatagram);
    NativeAddress sender;
    const auto received = recvfrom(descriptor->Get(), reinterpret_cast<char*>(bytes.data()),
                                   static_cast<native::Length>(bytes.size()), 0, sender.Get(), &sender.size);
    if (received < 0) {
        return std::nullopt;
    }
    bytes.resize(received);
    return Datagram{std::move(bytes), FromNative(sender)};
}

bool ShutDownSendingOf(const SocketAddress& local, const SocketAddress& peer) {
    const auto hasEnd = [](auto name, native::Socket socket, const SocketAddress& wanted) {
        NativeAddress address;
        if (name(socket, address.Get(), &address.size) != 0) {
            return false;
        }
        const SocketAddress found = FromNative(address);
        return found.port == wanted.port && found.address == wanted.address;
    };
    return native::FindDescriptor([&](native::Socket socket) {
        if (!hasEnd(getsockname, socket, local) || !hasEnd(getpeername, socket, peer)) {
            return false;
        }
        shutdown(socket, native::kShutDownSending);
        return true;
    });
}

bool HasIpv6Loopback() {
    try {
        const TcpListener listener(kLoopbackV6);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace dvrlink::test

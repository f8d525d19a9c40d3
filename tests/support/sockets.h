#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "support/bytes.h"
#include "support/eventually.h"

// Blocking sockets of the tests' own. Addresses are numeric texts. A socket that cannot be set up throws.
namespace dvrlink::test {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kLoopbackV6 = "::1";

struct SocketAddress {
    std::string address;
    uint16_t port = 0;
};

/// What all sockets share. Any thread may enter; `mutex_` guards only the pointer. Each call holds the
/// descriptor while it runs, so a `Close` from another thread never pulls it away.
class BlockingSocket {
public:
    class Descriptor;

    BlockingSocket(const BlockingSocket&) = delete;
    BlockingSocket& operator=(const BlockingSocket&) = delete;

    /// Also ends the calls that other threads are blocked in.
    void Close();
    uint16_t Port() const { return port_; }
    void SetReceiveBufferSize(int size);

protected:
    explicit BlockingSocket(std::shared_ptr<Descriptor> descriptor);
    ~BlockingSocket() = default;

    /// Null once closed.
    std::shared_ptr<Descriptor> Hold() const;
    /// Null once closed, or when nothing came in time.
    std::shared_ptr<Descriptor> HoldWhenReadable(Milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Descriptor> descriptor_;
    const uint16_t port_;
};

/// Small sends go out at once (TCP_NODELAY).
class TcpConnection : public BlockingSocket {
public:
    /// Null when the connection is refused. A `receiveBufferSize` of 0 leaves it to the system.
    static std::unique_ptr<TcpConnection> Connect(const std::string& address, uint16_t port,
                                                  int receiveBufferSize = 0);
    explicit TcpConnection(std::shared_ptr<Descriptor> descriptor);

    const SocketAddress& Peer() const { return peer_; }

    /// Blocks until all is sent; false when the connection has ended.
    bool Send(ByteView bytes);
    /// Blocks until some bytes come, however long; 0 when the connection has ended.
    size_t ReceiveSome(std::span<uint8_t> buffer);
    /// `count` bytes, or fewer when the connection ends or stays silent for `timeout`.
    Bytes Receive(size_t count, Milliseconds timeout = kPatience);
    /// Discards what comes until the connection ends; false when it stays open and silent.
    [[nodiscard]] bool WaitClosed(Milliseconds timeout = kPatience);
    /// How much of what was sent the peer has yet to acknowledge; nothing where the system cannot tell.
    std::optional<size_t> Unacknowledged() const;

private:
    SocketAddress peer_;
};

class TcpListener : public BlockingSocket {
public:
    /// Port 0 takes a free one.
    explicit TcpListener(const std::string& address = kLoopback, uint16_t port = 0);

    /// Null once closed, or when nobody came in time.
    std::unique_ptr<TcpConnection> Accept(Milliseconds timeout = kPatience);
};

struct Datagram {
    Bytes bytes;
    SocketAddress sender;
};

/// An IPv4 datagram socket that may broadcast. A given port is shared with other sockets; 0 takes a free one.
class UdpSocket : public BlockingSocket {
public:
    explicit UdpSocket(const std::string& address = kLoopback, uint16_t port = 0);

    void JoinGroup(const std::string& group, const std::string& interfaceAddress);
    void SetMulticastInterface(const std::string& interfaceAddress);

    bool SendTo(const std::string& address, uint16_t port, ByteView bytes);
    /// Nothing once closed, or when nothing came in time.
    std::optional<Datagram> Receive(Milliseconds timeout = kPatience);
};

/// Ends the sends of the process's own connection from `local` to `peer`, as a failing system would, while
/// what the peer sends still comes in. False when there is no such connection.
bool ShutDownSendingOf(const SocketAddress& local, const SocketAddress& peer);

/// Whether this machine has the IPv6 loopback address; many containers do not.
bool HasIpv6Loopback();

}  // namespace dvrlink::test

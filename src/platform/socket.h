#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "platform/network.h"

namespace dvrlink::platform {

/// What one send or receive did.
struct Transfer {
    enum class Outcome { Done, WouldBlock, Failed };

    Outcome outcome = Outcome::Failed;
    size_t bytes = 0;  // 0 for a finished receive on a stream: the peer has closed
    int error = 0;     // the system's code, for diagnostics
};

/// Owns one socket. It raises no signal and child processes do not inherit it. Closing must not overlap
/// any other call.
class Socket {
public:
    using Handle = intptr_t;

    /// Both give a socket that is not open when the system refuses.
    static Socket Stream(AddressFamily family);
    static Socket Datagram();

    Socket() = default;
    Socket(Socket&& other) noexcept { *this = std::move(other); }
    Socket& operator=(Socket&& other) noexcept;
    ~Socket() { Close(); }

    bool IsOpen() const { return handle_ != kNoHandle; }
    Handle GetHandle() const { return handle_; }

    /// A datagram socket that is bound to an interface's address receives that interface's broadcasts and
    /// multicasts and sends out of it. Sockets on different interfaces may share a port.
    bool Bind(const Endpoint& local);
    std::optional<Endpoint> LocalEndpoint() const;
    bool SetNonBlocking();
    void SetBufferSizes(int receiveBytes, int sendBytes);
    /// Sends small writes at once instead of gathering them.
    void DisableSendDelay();
    void EnableBroadcast();
    void EnableAddressReuse();
    /// Makes a bound socket a sending and receiving member of the group on the interface of `local`.
    bool JoinGroup(const Endpoint& group, const Endpoint& local);

    /// Blocks on a blocking socket. A non-blocking one only starts, and WaitConnected tells the result.
    bool Connect(const Endpoint& remote);
    bool WaitConnected(uint32_t milliseconds);
    bool Listen(int backlog);
    /// Not open when no client was waiting.
    Socket Accept(Endpoint& peer);

    /// True also when a receive would report the end of the stream or an error.
    bool WaitReadable(uint32_t milliseconds);
    Transfer Send(std::span<const uint8_t> bytes);
    Transfer SendTo(std::span<const uint8_t> bytes, const Endpoint& remote);
    Transfer Receive(std::span<uint8_t> buffer);
    /// What has arrived and waits to be received; nothing when the system cannot tell.
    std::optional<size_t> WaitingBytes() const;

    enum class Ending { Both, Sending };
    /// Ends both directions of a stream, or only what it sends, so that what the peer sends can still be
    /// read. Not every system then ends a receive that is pending on a completion port; the port's close
    /// does.
    void Shutdown(Ending ending = Ending::Both);
    void Close();

private:
    static constexpr Handle kNoHandle = -1;

    Socket(Handle handle, bool datagram) : handle_(handle), datagram_(datagram) {}

    Handle handle_ = kNoHandle;
    bool datagram_ = false;
    std::optional<Endpoint> interfaceAddress_;  // what Bind was given, where the system binds otherwise
};

}  // namespace dvrlink::platform

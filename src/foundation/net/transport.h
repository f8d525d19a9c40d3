#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/os/bytes.h"
#include "foundation/os/referable.h"
#include "platform/socket.h"

namespace dvrlink {

class CSocketLink;

/// The end of a send with this id is not reported.
constexpr uint32_t kUnreportedSendId = 0xFFFFFFFF;

/// How a transport reports to the adapter that contains it. An open socket holds a reference to the
/// adapter, which therefore lives until it is closed.
class ITPListener : public MirelTools::IReferable {
public:
    /// A received chunk; the peer is that of a datagram. Must not wait. False means no room: a stream is
    /// then not read until the chunk has been taken, a datagram is dropped.
    virtual bool onData(uint32_t socketId, ByteSpan chunk, const platform::Endpoint& peer) = 0;
    /// Where a stream's next chunk of up to `wanted` bytes may be received in place, which saves copying it;
    /// empty when there is no room, or the listener takes chunks only through onData. Must not wait.
    virtual MutableByteSpan onReceiveArea(uint32_t /*socketId*/, size_t /*wanted*/) { return {}; }
    /// The chunk that was received into the start of the area, possibly none.
    virtual void onReceivedInPlace(uint32_t /*socketId*/, ByteSpan /*chunk*/) {}
    /// On a delivery thread: cut one frame into `scratch` and pass it upward. False when there was none.
    virtual bool onDealData(uint32_t socketId, MutableByteSpan scratch) = 0;

    virtual void onSendDataAck(uint32_t /*socketId*/, uint32_t /*sendId*/) {}
    /// False refuses a server's new client.
    virtual bool onAccept(uint32_t /*connectionId*/, const platform::Endpoint& /*peer*/) { return false; }
    virtual void onClientClose(uint32_t /*connectionId*/) {}
    /// The connection was lost; reported once. A TCP client reports it on a delivery thread, after the frames
    /// that it received before; a datagram socket on a worker.
    virtual void onClose(uint32_t /*socketId*/) {}
    virtual void onReconnect(uint32_t /*socketId*/) {}
};

/// What all transports share: their listener, their settings and the making of sockets.
class ITPObject {
public:
    static constexpr uint32_t kReceiveTimeoutMs = 45000;
    /// How long a connection that can no longer send is kept for what is still on its way in: long enough for
    /// a receive that is about to end to report by itself, and for a segment to come after a resend.
    static constexpr uint32_t kSendFailureGraceMs = 3000;

    ITPObject(const ITPObject&) = delete;
    ITPObject& operator=(const ITPObject&) = delete;

    void EnableRecvTimeout(bool on) { checkReceiveTimeout_ = on; }
    void EnableReconnect(bool on) { reconnect_ = on; }

protected:
    explicit ITPObject(ITPListener& listener) : listener_(listener) {}
    virtual ~ITPObject() = default;

    /// An empty address stands for the IPv4 wildcard.
    static std::optional<platform::Endpoint> ParseLocalEndpoint(const std::string& address, uint16_t port);
    /// Binds where `local` names an address or a port, then prepares the socket. Not open after a failure.
    static platform::Socket CreateSocket(platform::Socket socket, const platform::Endpoint& local);
    /// Makes a socket non-blocking and sizes its buffers.
    static bool PrepareSocket(platform::Socket& socket);

    ITPListener& listener_;
    std::atomic<bool> checkReceiveTimeout_ = true;
    std::atomic<bool> reconnect_ = false;

private:
    friend class CSocketLink;

    /// The link will receive nothing more.
    virtual void OnLinkLost(CSocketLink& link) = 0;
    /// On a delivery thread, after CSocketLink::ReportWhenDrained: the link's last frame has gone up.
    virtual void OnLinkDrained(CSocketLink& /*link*/) {}
};

/// The id under which a server's next client is reported; the first is 1.
uint32_t NextConnectionId();
/// The port that the next datagram socket without a local address tries: 10001 to 19999, then from 10000.
uint16_t NextLocalUdpPort();

}  // namespace dvrlink

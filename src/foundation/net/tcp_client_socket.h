#pragma once

#include <optional>
#include <string>

#include "foundation/net/frame_assembler.h"
#include "foundation/net/tcp_client.h"
#include "foundation/net/tcp_socket.h"
#include "foundation/os/event.h"

namespace dvrlink {

/// A connection to a device, in frames. It sets the login reply aside, because that arrives before there is
/// a session to take it.
///
/// A loss is reported once the frames that arrived before it have been delivered. With a close callback the
/// lost connection then stays open until its holder closes it; without one it closes itself.
class CTcpCliSocket final : public CTcpSocket {
public:
    ConnectResult Connect(const std::string& host, uint16_t port, uint32_t timeoutMs);
    ConnectResult BindConnect(const std::string& localAddress, uint16_t localPort, const std::string& host,
                              uint16_t port);
    bool IsConnected() const { return transport_.IsConnected(); }
    /// False once it is closed; a lost connection may still be delivering.
    bool HasSocket() const { return transport_.HasSocket(); }

    /// A loss that found no close callback is reported to the new one at once.
    void SetCallbacks(SocketCloseCallback onLoss, SocketDataCallback onFrame) override;
    void SetHeartbeat(ByteSpan frame) { transport_.SetHeartbeat(frame); }
    void SetAutoReconnect(bool on) { transport_.EnableReconnect(on); }
    void EnableTimeoutCheck(bool on) { transport_.EnableRecvTimeout(on); }

    SendResult Send(ByteVector frame) { return transport_.Send(0, CAutoBuffer::Create(std::move(frame))); }
    void OnTimer() override { transport_.OnTimer(); }
    void Close() override;

    /// Set when a login reply has been captured.
    COSEvent& GetEvent() { return replyEvent_; }
    /// The latest login reply, header included; empty before the first.
    ByteVector GetReply();

private:
    bool onData(uint32_t socketId, ByteSpan chunk, const platform::Endpoint& peer) override;
    MutableByteSpan onReceiveArea(uint32_t socketId, size_t wanted) override;
    void onReceivedInPlace(uint32_t socketId, ByteSpan chunk) override;
    bool onDealData(uint32_t socketId, MutableByteSpan scratch) override;
    void onClose(uint32_t socketId) override;
    void onReconnect(uint32_t /*socketId*/) override { ForgetConnection(); }

    void CaptureLoginReply(ByteSpan frame);
    void CloseIfLost();
    void ForgetConnection();

    TPTCPClient transport_{*this};
    COSEvent replyEvent_;
    CFrameAssembler assembler_{CFrameAssembler::StartByte::Checked};
    ByteVector reply_;
    std::optional<uint32_t> unreportedLoss_;  // the socket's id
};

}  // namespace dvrlink

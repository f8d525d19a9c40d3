#pragma once

#include <atomic>
#include <map>
#include <string>

#include "foundation/net/frame_assembler.h"
#include "foundation/net/tcp_server.h"
#include "foundation/net/tcp_socket.h"

namespace dvrlink {

/// A server in frames. It takes every client, and passes each frame to the data callback with the client's
/// connection id. The close callback is never called.
class CTcpSvrSocket final : public CTcpSocket {
public:
    bool Listen(const std::string& address, uint16_t port) { return transport_.Listen(address, port); }
    uint16_t GetPort() const { return transport_.GetPort(); }
    void StopListen();

    SendResult Send(uint32_t connectionId, ByteVector frame);
    void OnTimer() override { transport_.OnTimer(); }
    void Close() override { StopListen(); }

private:
    bool onAccept(uint32_t connectionId, const platform::Endpoint& peer) override;
    void onClientClose(uint32_t connectionId) override;
    bool onData(uint32_t connectionId, ByteSpan chunk, const platform::Endpoint& peer) override;
    bool onDealData(uint32_t connectionId, MutableByteSpan scratch) override;

    TPTCPServer transport_{*this};
    std::atomic<uint32_t> sendSequence_ = 0;
    std::map<uint32_t, CFrameAssembler> clients_;
};

}  // namespace dvrlink

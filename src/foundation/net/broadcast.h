#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "foundation/net/peer_buffers.h"
#include "foundation/net/udp_client.h"

namespace dvrlink {

/// One complete frame, header included and not yet checked, on a delivery thread. The bytes are valid only
/// during the call.
using BroadcastDataCallback = std::function<void(ByteSpan frame)>;

/// Broadcasts frames on the local network and receives those that come back, its own included.
///
/// `mutex_` guards the senders' buffers and is not held during the callback.
class CBroadcast final : public ITPListener {
public:
    explicit CBroadcast(BroadcastDataCallback callback) : callback_(std::move(callback)) {}

    /// The local address may be empty.
    bool Open(const std::string& localAddress, uint16_t localPort, uint16_t remotePort) {
        return transport_.BindOpen(localAddress, localPort, {}, remotePort);
    }
    SendResult Send(ByteVector frame) { return transport_.Send(0, CAutoBuffer::Create(std::move(frame))); }
    /// Waits for a callback that runs on another thread.
    void Close() { transport_.Close(); }

private:
    bool onData(uint32_t socketId, ByteSpan datagram, const platform::Endpoint& peer) override;
    bool onDealData(uint32_t socketId, MutableByteSpan scratch) override;

    TPBroadcast transport_{*this};
    const BroadcastDataCallback callback_;
    std::mutex mutex_;
    CPeerBuffers peers_;
};

}  // namespace dvrlink

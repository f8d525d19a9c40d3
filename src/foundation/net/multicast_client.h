#pragma once

#include <array>
#include <mutex>
#include <string>

#include "foundation/net/peer_buffers.h"
#include "foundation/net/tcp_socket.h"
#include "foundation/net/udp_client.h"

namespace dvrlink {

/// Receives a multicast group's frames and passes each to the callback of the camera channel in its header.
///
/// `mutex_` guards the slots and the senders' buffers and is not held during a callback.
class CMulticastClient final : public ITPListener {
public:
    static constexpr uint32_t kSlotCount = 32;

    /// An empty callback frees the slot. An index without a slot is ignored.
    void SetCallback(uint32_t index, SocketDataCallback callback);
    bool HasCallbacks();

    bool Open(const std::string& group, uint16_t port) { return transport_.Open(group, port); }
    /// Waits for a callback that runs on another thread.
    void Close() { transport_.Close(); }

private:
    bool onData(uint32_t socketId, ByteSpan datagram, const platform::Endpoint& peer) override;
    bool onDealData(uint32_t socketId, MutableByteSpan scratch) override;

    TPMulticastClient transport_{*this};
    std::mutex mutex_;
    std::array<SocketDataCallback, kSlotCount> slots_;
    CPeerBuffers peers_;
};

}  // namespace dvrlink

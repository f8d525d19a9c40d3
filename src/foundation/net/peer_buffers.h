#pragma once

#include <functional>
#include <list>
#include <utility>

#include "foundation/net/frame_assembler.h"
#include "platform/network.h"

namespace dvrlink {

/// Cuts the datagrams of many senders into frames, each sender's apart from the others'. Memory is held only
/// for senders with unread bytes; as anyone can send, the senders that have waited longest give way when
/// there are too many or they hold too much. Not thread-safe.
class CPeerBuffers {
public:
    static constexpr size_t kMaxPeers = 1024;
    static constexpr size_t kMaxTotalBytes = 8 * CFrameAssembler::kAreaSize;

    using Observer = std::function<void(const CFrameAssembler&)>;

    /// False when the sender's area is full.
    bool Append(const platform::Endpoint& peer, ByteSpan datagram);
    /// The next frame of the first sender that has one; empty when none has. The observer sees each sender's
    /// area before it is looked at, unless the unread bytes there are those that it saw the last time.
    ByteSpan ExtractPacket(MutableByteSpan buffer, const Observer& observer = {});

    bool IsEmpty() const { return peers_.empty(); }
    size_t HeldBytes() const;

private:
    struct PeerBuffer {
        decltype(platform::Endpoint::address) address;
        CFrameAssembler assembler{CFrameAssembler::StartByte::Unchecked};
        // Where the unread bytes lay at the observer's last look; none before the first.
        std::pair<size_t, size_t> observed;
    };

    std::list<PeerBuffer> peers_;
};

}  // namespace dvrlink

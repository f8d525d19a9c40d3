#include "foundation/net/peer_buffers.h"

namespace dvrlink {

bool CPeerBuffers::Append(const platform::Endpoint& peer, ByteSpan datagram) {
    auto sender = std::ranges::find(peers_, peer.address, &PeerBuffer::address);
    if (sender == peers_.end()) {
        sender = peers_.insert(peers_.end(), PeerBuffer{.address = peer.address});
    }
    const bool taken = sender->assembler.Append(datagram);
    while (peers_.size() > kMaxPeers || HeldBytes() > kMaxTotalBytes) {
        peers_.pop_front();
    }
    return taken;
}

ByteSpan CPeerBuffers::ExtractPacket(MutableByteSpan buffer, const Observer& observer) {
    ByteSpan frame;
    for (auto sender = peers_.begin(); sender != peers_.end() && frame.empty();) {
        // Else a sender whose frame never completes would be shown again on every pass.
        const std::pair place(sender->assembler.ReadPosition(), sender->assembler.Unread());
        if (observer && std::exchange(sender->observed, place) != place) {
            observer(sender->assembler);
        }
        frame = sender->assembler.ExtractPacket(buffer);
        sender = sender->assembler.Unread() == 0 ? peers_.erase(sender) : std::next(sender);
    }
    return frame;
}

size_t CPeerBuffers::HeldBytes() const {
    size_t total = 0;
    for (const PeerBuffer& sender : peers_) {
        total += sender.assembler.Capacity();
    }
    return total;
}

}  // namespace dvrlink

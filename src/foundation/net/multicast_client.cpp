#include "foundation/net/multicast_client.h"

namespace dvrlink {

void CMulticastClient::SetCallback(uint32_t index, SocketDataCallback callback) {
    const std::lock_guard lock(mutex_);
    if (index < kSlotCount) {
        slots_[index].swap(callback);
    }
}

bool CMulticastClient::HasCallbacks() {
    const std::lock_guard lock(mutex_);
    return std::ranges::any_of(slots_, [](const SocketDataCallback& slot) { return slot != nullptr; });
}

bool CMulticastClient::onData(uint32_t /*socketId*/, ByteSpan datagram, const platform::Endpoint& peer) {
    const std::lock_guard lock(mutex_);
    return peers_.Append(peer, datagram);
}

bool CMulticastClient::onDealData(uint32_t socketId, MutableByteSpan scratch) {
    std::unique_lock lock(mutex_);
    const ByteSpan frame = peers_.ExtractPacket(scratch);
    const auto head = Load<DvrCmdHead>(frame);
    if (!head) {
        return false;
    }
    const SocketDataCallback callback = head->camera < kSlotCount ? slots_[head->camera] : nullptr;
    lock.unlock();
    if (callback) {
        callback(socketId, frame);
    }
    return true;
}

}  // namespace dvrlink

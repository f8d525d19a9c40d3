#include "foundation/net/broadcast.h"

#include "foundation/os/print.h"

namespace dvrlink {
namespace {

void PrintProgress(const CFrameAssembler& sender) {
    OSPrint("-- it111 \n");
    OSPrint("--- tmen nWri %d,tem nRed %d\n", static_cast<int>(sender.ReadPosition() + sender.Unread()),
            static_cast<int>(sender.ReadPosition()));
    if (const auto head = sender.PeekHead()) {
        OSPrint("--- DataLen %d\n", static_cast<int>(head->length));
    }
}

}  // namespace

bool CBroadcast::onData(uint32_t /*socketId*/, ByteSpan datagram, const platform::Endpoint& peer) {
    OSPrint("--- OnData len %d\n", static_cast<int>(datagram.size()));
    const std::lock_guard lock(mutex_);
    return peers_.Append(peer, datagram);
}

bool CBroadcast::onDealData(uint32_t /*socketId*/, MutableByteSpan scratch) {
    std::unique_lock lock(mutex_);
    if (peers_.IsEmpty()) {
        return false;
    }
    OSPrint("-- it \n");
    const ByteSpan frame = peers_.ExtractPacket(scratch, PrintProgress);
    lock.unlock();
    OSPrint("----  nPacketlen %d len %d\n", static_cast<int>(frame.size()), static_cast<int>(scratch.size()));
    if (!frame.empty()) {
        callback_(frame);
    }
    return !frame.empty();
}

}  // namespace dvrlink

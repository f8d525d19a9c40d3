#include "foundation/net/socket_link.h"

#include <algorithm>

#include "foundation/net/engine.h"
#include "foundation/os/clock.h"
#include "foundation/os/print.h"
#include "foundation/os/seam.h"

namespace dvrlink {
namespace {

constexpr size_t kStreamChunkBytes = 32768;
// What is received in place costs no copy, so there a burst takes larger bites.
constexpr size_t kInPlaceChunkBytes = 131072;
constexpr size_t kLargestDatagramBytes = 65536;

// A chunk of this size suggests that more is on its way, and reading that directly saves a trip through the
// port. The cap keeps one fast sender from occupying a worker.
constexpr size_t kBurstBytes = 4096;
constexpr int kDirectReadsPerCompletion = 15;
// A link has one read at a time, and none takes more than this.
constexpr size_t kLargestReadBytes = std::max({kStreamChunkBytes, kInPlaceChunkBytes, kLargestDatagramBytes});

Ref<CPerIoData> MakeReceiveRecord(bool isStream) {
    using Kind = platform::IoOperation::Kind;
    return MakeRef<CPerIoData>(
        isStream ? Kind::Receive : Kind::ReceiveFrom,
        CAutoBuffer::Create(ByteVector(isStream ? kStreamChunkBytes : kLargestDatagramBytes)));
}

}  // namespace

Ref<CSocketLink> CSocketLink::Open(ITPObject& transport, platform::Socket socket, uint32_t socketId,
                                   const std::optional<platform::Endpoint>& destination) {
    auto link = MakeRef<CSocketLink>(transport, socketId, destination);
    link->key_ = AddSocketToIOCP(std::move(socket), link);
    return link->key_ ? link : nullptr;
}

CSocketLink::CSocketLink(ITPObject& transport, uint32_t socketId,
                         const std::optional<platform::Endpoint>& destination)
    : transport_(transport),
      listener_(&transport.listener_),
      socketId_(socketId),
      isStream_(!destination),
      receive_(MakeReceiveRecord(isStream_)),
      sends_(destination) {}

bool CSocketLink::Start() {
    return key_->Post(*receive_) == 0;
}

SendResult CSocketLink::Send(uint32_t sendId, CAutoBufferPtr data) {
    if (IsLost()) {
        return SendResult::NotConnected;
    }
    if (!data) {
        return SendResult::Failed;
    }
    CSendQueue::Finished finished;
    const SendResult result = sends_.Send(*key_, {sendId, std::move(data)}, finished);
    Acknowledge(finished);
    return result;
}

void CSocketLink::Abandon() {
    OSReachSeam("link.abandon");
    sends_.Refuse();
    key_->CloseSocket();
}

void CSocketLink::Close() {
    lost_ = true;
    key_->DelSocketFromIOCP();
}

void CSocketLink::Lose() {
    if (!lost_.exchange(true)) {
        transport_.OnLinkLost(*this);
    }
}

void CSocketLink::ReportWhenDrained() {
    reportDrained_ = true;
    key_->RequestDelivery();
}

std::optional<uint32_t> CSocketLink::SilentSince() const {
    if (!hasReceived_ || heldBytes_ != 0) {
        return std::nullopt;
    }
    return lastReceive_.load();
}

bool CSocketLink::HasOutlivedItsSends() {
    OSReachSeam("link.send_check");
    // In this order, so that a send that fails in between cannot lie after `now`.
    const auto failedAt = sends_.RefusingSince();
    const uint32_t now = OSGetTickCount();
    if (!failedAt || now - *failedAt < ITPObject::kSendFailureGraceMs) {
        return false;
    }
    // Closing the socket loses what the system still holds, so the link may go once all that the system held
    // at the first look has been counted. The count is read after the system's figure, so that it cannot
    // include what the figure still holds; and a read may have taken bytes that neither includes yet.
    const std::optional<size_t> waiting = key_->WaitingBytes();
    const uint64_t received = receivedBytes_;
    if (!waiting || *waiting == 0 || (drainedAt_ && received >= *drainedAt_)) {
        return true;
    }
    if (!drainedAt_) {
        drainedAt_ = received + *waiting + kLargestReadBytes;
    }
    return false;
}

void CSocketLink::MarkReceive() {
    lastReceive_ = OSGetTickCount();
    hasReceived_ = true;
}

void CSocketLink::onIOData(size_t bytes) {
    MarkReceive();
    OSReachSeam("link.before_count");
    receivedBytes_ += bytes;
    const size_t refused = OfferAndReadOn(bytes);
    heldBytes_ = refused;
    // Once for the whole burst: waking a thread costs more than reading a chunk.
    key_->RequestDelivery();
    if (refused == 0) {
        ContinueReading();
    } else {
        OSDebugPrint("buffer full --------------TPTCPClient::onIOData\n");
    }
}

// Returns the size of a stream's chunk that found no room, or 0.
size_t CSocketLink::OfferAndReadOn(size_t bytes) {
    if (!Offer(bytes)) {
        return isStream_ ? bytes : 0;
    }
    for (int directReads = 0; isStream_ && bytes >= kBurstBytes && directReads < kDirectReadsPerCompletion;
         ++directReads) {
        // The end of the stream or an error reads as no bytes, and is left for the posted receive to find.
        if (const MutableByteSpan area = listener_->onReceiveArea(socketId_, kInPlaceChunkBytes);
            !area.empty()) {
            bytes = key_->Receive(area).bytes;
            receivedBytes_ += bytes;
            listener_->onReceivedInPlace(socketId_, area.first(bytes));
        } else {
            bytes = key_->Receive(receive_->buffer).bytes;
            receivedBytes_ += bytes;
            if (!Offer(bytes)) {
                return bytes;
            }
        }
    }
    return 0;
}

void CSocketLink::onIOSendAck(size_t bytes) {
    CSendQueue::Finished finished;
    sends_.OnSent(*key_, bytes, finished);
    Acknowledge(finished);
}

bool CSocketLink::onIODeal(MutableByteSpan scratch) {
    if (const size_t held = heldBytes_; held != 0 && Offer(held)) {
        MarkReceive();
        heldBytes_ = 0;
        ContinueReading();
    }
    // Read first: a chunk that arrives after an empty look must not count as delivered.
    const bool endsHere = reportDrained_;
    if (listener_->onDealData(socketId_, scratch)) {
        return true;
    }
    // The listener may have made room by discarding what was no frame.
    if (heldBytes_ != 0) {
        return true;
    }
    if (endsHere && reportDrained_.exchange(false)) {
        transport_.OnLinkDrained(*this);
    }
    return false;
}

bool CSocketLink::Offer(size_t bytes) {
    return bytes == 0 || listener_->onData(socketId_, receive_->buffer.first(bytes), receive_->peer);
}

void CSocketLink::ContinueReading() {
    OSReachSeam("link.before_read_on");
    if (!lost_ && key_->Post(*receive_) != 0) {
        Lose();
    }
}

void CSocketLink::Acknowledge(const CSendQueue::Finished& finished) {
    for (const uint32_t sendId : finished) {
        if (sendId != kUnreportedSendId || !isStream_) {
            listener_->onSendDataAck(socketId_, sendId);
        }
    }
}

}  // namespace dvrlink

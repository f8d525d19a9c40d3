#include "foundation/net/frame_assembler.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace dvrlink {

bool CFrameAssembler::Append(ByteSpan chunk) {
    const size_t needed = unread_ + chunk.size();
    if (needed > kAreaSize) {
        return false;
    }
    if (chunk.empty()) {
        return true;
    }
    if (needed > capacity_) {
        Grow(needed);
    }
    const MutableByteSpan area(area_.get(), capacity_);
    const size_t beforeWrap = CopyBytes(area.subspan((read_ + unread_) % capacity_), chunk);
    CopyBytes(area, chunk.subspan(beforeWrap));
    unread_ = needed;
    return true;
}

MutableByteSpan CFrameAssembler::Reserve(size_t wanted) {
    // Only a full area grows, and only twice as large, so that it follows the backlog as for appended chunks.
    if (unread_ == capacity_ && capacity_ < kAreaSize) {
        Grow(capacity_ == 0 ? std::min(wanted, kAreaSize) : 2 * capacity_);
    }
    const size_t end = (read_ + unread_) % capacity_;
    const size_t room = std::min(capacity_ - unread_, capacity_ - end);
    lent_ = {area_.get() + end, std::min(room, wanted)};
    lentArea_ = area_;
    return lent_;
}

void CFrameAssembler::Commit(ByteSpan received) {
    const MutableByteSpan lent = std::exchange(lent_, {});
    // Only a clear replaces the area of lent room, since only a new connection appends meanwhile.
    if (std::exchange(lentArea_, nullptr) != area_ || received.empty()) {
        return;
    }
    // Everything before was read or cleared meanwhile, and that moved the read position to the start.
    if (unread_ == 0) {
        read_ = static_cast<size_t>(lent.data() - area_.get());
    }
    unread_ += std::min(received.size(), lent.size());
}

ByteSpan CFrameAssembler::ExtractPacket(MutableByteSpan buffer) {
    const std::optional<size_t> size = CompleteFrame(buffer.size());
    if (!size) {
        return {};
    }
    const MutableByteSpan frame = buffer.first(*size);
    CopyOut(frame);
    Drop(frame.size());
    return frame;
}

CFrameAssembler::Peeked CFrameAssembler::PeekPacket(MutableByteSpan buffer) {
    const std::optional<size_t> size = CompleteFrame(buffer.size());
    if (!size) {
        return {};
    }
    if (read_ + *size > capacity_) {
        return {ExtractPacket(buffer), nullptr};
    }
    peeked_ = true;
    return {{area_.get() + read_, *size}, area_};
}

void CFrameAssembler::Release(const Peeked& frame) {
    if (frame.area && std::exchange(peeked_, false)) {
        Drop(frame.bytes.size());
    }
}

std::optional<size_t> CFrameAssembler::CompleteFrame(size_t bufferSize) {
    const auto head = PeekHead();
    if (!head) {
        return std::nullopt;
    }
    const uint64_t size = uint64_t{sizeof(DvrCmdHead)} + head->length;
    if (size >= bufferSize || (startByte_ == StartByte::Checked && head->start != kFrameStartByte)) {
        Discard();
        return std::nullopt;
    }
    if (size > unread_) {
        return std::nullopt;
    }
    return static_cast<size_t>(size);
}

void CFrameAssembler::Drop(size_t bytes) {
    unread_ -= bytes;
    // Starting over keeps a connection that is read promptly within a few cached pages.
    read_ = unread_ == 0 ? 0 : (read_ + bytes) % capacity_;
}

std::optional<DvrCmdHead> CFrameAssembler::PeekHead() const {
    if (unread_ < sizeof(DvrCmdHead)) {
        return std::nullopt;
    }
    DvrCmdHead head;
    CopyOut(AsMutableBytes(head));
    return head;
}

void CFrameAssembler::Clear() {
    // A receive may still be writing into lent room, and a reader reading a peeked frame: their area must
    // outlive that, and take nothing else.
    if (!lent_.empty() || peeked_) {
        area_ = nullptr;
        capacity_ = 0;
    }
    peeked_ = false;
    Discard();
}

// What is being received into lent room goes on the same stream, and stays.
void CFrameAssembler::Discard() {
    read_ = 0;
    unread_ = 0;
}

void CFrameAssembler::CopyOut(MutableByteSpan to) const {
    const ByteSpan area(area_.get(), capacity_);
    const size_t beforeWrap = CopyBytes(to, area.subspan(read_));
    CopyBytes(to.subspan(beforeWrap), area);
}

// The old area lives on while a peeked frame or lent room lies in it.
void CFrameAssembler::Grow(size_t needed) {
    const size_t capacity = std::bit_ceil(needed);
    std::shared_ptr<uint8_t[]> area = std::make_shared_for_overwrite<uint8_t[]>(capacity);
    CopyOut({area.get(), unread_});
    area_ = std::move(area);
    capacity_ = capacity;
    read_ = 0;
}

}  // namespace dvrlink

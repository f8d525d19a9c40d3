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
    return lent_;
}

void CFrameAssembler::Commit(ByteSpan received) {
    const MutableByteSpan lent = std::exchange(lent_, {});
    const bool moved = std::exchange(retired_, nullptr) != nullptr;
    const bool overtaken = std::exchange(clearedWhileLent_, false) && unread_ != 0;
    // After a clear, bytes that another chunk has overtaken came from a connection that has been forgotten.
    if (received.empty() || moved || overtaken) {
        return;
    }
    // Everything before was read or cleared meanwhile, and that moved the read position to the start.
    if (unread_ == 0) {
        read_ = static_cast<size_t>(lent.data() - area_.get());
    }
    unread_ += std::min(received.size(), lent.size());
}

ByteSpan CFrameAssembler::ExtractPacket(MutableByteSpan buffer) {
    const auto head = PeekHead();
    if (!head) {
        return {};
    }
    const uint64_t size = uint64_t{sizeof(DvrCmdHead)} + head->length;
    if (size >= buffer.size() || (startByte_ == StartByte::Checked && head->start != kFrameStartByte)) {
        Clear();
        return {};
    }
    if (size > unread_) {
        return {};
    }
    const MutableByteSpan frame = buffer.first(size);
    CopyOut(frame);
    unread_ -= frame.size();
    // Starting over keeps a connection that is read promptly within a few cached pages.
    read_ = unread_ == 0 ? 0 : (read_ + frame.size()) % capacity_;
    return frame;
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
    read_ = 0;
    unread_ = 0;
    clearedWhileLent_ = !lent_.empty();
}

void CFrameAssembler::CopyOut(MutableByteSpan to) const {
    const ByteSpan area(area_.get(), capacity_);
    const size_t beforeWrap = CopyBytes(to, area.subspan(read_));
    CopyBytes(to.subspan(beforeWrap), area);
}

void CFrameAssembler::Grow(size_t needed) {
    const size_t capacity = std::bit_ceil(needed);
    auto area = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    CopyOut({area.get(), unread_});
    // A receive may still be writing into lent room, which the new area does not continue.
    if (!lent_.empty()) {
        retired_ = std::move(area_);
    }
    area_ = std::move(area);
    capacity_ = capacity;
    read_ = 0;
}

}  // namespace dvrlink

#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "foundation/net/frame.h"

namespace dvrlink {

/// Gathers the bytes of one sender and cuts them into frames. The area is a ring that grows with the
/// backlog, so an idle connection costs next to nothing and a full one is never moved. Not thread-safe.
class CFrameAssembler {
public:
    static constexpr size_t kAreaSize = 0x100000;

    enum class StartByte { Checked, Unchecked };

    explicit CFrameAssembler(StartByte startByte) : startByte_(startByte) {}

    /// False, and nothing taken, when the area has no room for the chunk.
    [[nodiscard]] bool Append(ByteSpan chunk);
    /// Room for up to `wanted` bytes straight after the unread ones, to receive into in place; empty when
    /// the area is full. Each Reserve is followed by a Commit before the next. Reading and clearing leave
    /// the room alone, so it may be filled without the lock that guards the rest; an append meanwhile
    /// keeps it alive.
    MutableByteSpan Reserve(size_t wanted);
    /// Takes what was received into the start of the reserved room, unless the area was cleared and has
    /// taken other bytes since: those came from a connection that has been forgotten.
    void Commit(ByteSpan received);
    /// Copies the next frame into the buffer; empty when none is complete. A header that is wrong, or whose
    /// frame is not smaller than the buffer, discards all that is unread: there is no other way to find the
    /// next frame than to wait for a chunk that begins with one.
    ByteSpan ExtractPacket(MutableByteSpan buffer);
    std::optional<DvrCmdHead> PeekHead() const;
    void Clear();

    size_t Unread() const { return unread_; }
    size_t ReadPosition() const { return read_; }
    size_t Capacity() const { return capacity_; }

private:
    void CopyOut(MutableByteSpan to) const;
    void Grow(size_t needed);

    StartByte startByte_;
    std::unique_ptr<uint8_t[]> area_;
    // The room of the last Reserve until its Commit, and the area that it lies in if that was replaced.
    MutableByteSpan lent_;
    std::unique_ptr<uint8_t[]> retired_;
    bool clearedWhileLent_ = false;
    size_t capacity_ = 0;
    size_t read_ = 0;
    size_t unread_ = 0;
};

}  // namespace dvrlink

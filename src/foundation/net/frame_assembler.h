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

    /// A frame that is read without the lock: in the area where it lies in one piece, else copied.
    struct Peeked {
        ByteSpan bytes;
        /// Keeps the area alive while the frame is read from it; null for a copy, which was taken at once.
        std::shared_ptr<const uint8_t[]> area;
    };

    /// False, and nothing taken, when the area has no room for the chunk.
    [[nodiscard]] bool Append(ByteSpan chunk);
    /// Room for up to `wanted` bytes straight after the unread ones, to receive into in place; empty when
    /// the area is full. Each Reserve is followed by a Commit before the next, and by no Append between
    /// them but for a new connection after a Clear. Reading and clearing leave the room alone, so it may be
    /// filled without the lock that guards the rest.
    MutableByteSpan Reserve(size_t wanted);
    /// Takes what was received into the start of the reserved room, unless the area was cleared meanwhile:
    /// those bytes came from the connection that was forgotten.
    void Commit(ByteSpan received);
    /// Copies the next frame into the buffer; empty when none is complete. A header that is wrong, or whose
    /// frame is not smaller than the buffer, discards all that is unread: there is no other way to find the
    /// next frame than to wait for a chunk that begins with one.
    ByteSpan ExtractPacket(MutableByteSpan buffer);
    /// As ExtractPacket, but a frame that lies in one piece stays where it is, which saves copying it, until
    /// Release. Appends and receives leave it alone meanwhile, and a clear replaces the area. One reader
    /// at a time.
    Peeked PeekPacket(MutableByteSpan buffer);
    /// Ends the reading of a peeked frame, and takes it unless a clear has forgotten it.
    void Release(const Peeked& frame);
    std::optional<DvrCmdHead> PeekHead() const;
    /// Forgets all that the connection sent, also what is being received into lent room.
    void Clear();

    size_t Unread() const { return unread_; }
    size_t ReadPosition() const { return read_; }
    size_t Capacity() const { return capacity_; }

private:
    /// The size of the next frame once all of it is here.
    std::optional<size_t> CompleteFrame(size_t bufferSize);
    void Drop(size_t bytes);
    void Discard();
    void CopyOut(MutableByteSpan to) const;
    void Grow(size_t needed);

    StartByte startByte_;
    // Shared with a peeked frame and with lent room, which a new area replaces when it grows or is cleared.
    std::shared_ptr<uint8_t[]> area_;
    // The room of the last Reserve until its Commit, and the area that it lies in.
    MutableByteSpan lent_;
    std::shared_ptr<uint8_t[]> lentArea_;
    // From a PeekPacket that left its frame in the area until the Release.
    bool peeked_ = false;
    size_t capacity_ = 0;
    size_t read_ = 0;
    size_t unread_ = 0;
};

}  // namespace dvrlink

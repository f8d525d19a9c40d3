#pragma once

#include "simulator/link.h"
#include "simulator/wire_frame.h"

namespace dvrlink::test {

/// A frame that the device received. It may be kept, and answered later from any thread.
struct Request : WireFrame {
    Bytes raw;             // the whole frame as it came
    LinkPtr link;          // the connection it came on
    size_t pieceSize = 0;  // of its replies, see SimulatedDevice::Fragment

    /// The sub-header's fields; 0 in a frame that has none.
    uint32_t SubType() const;
    uint32_t SubCamera() const;
    /// What follows the sub-header; the whole body of a frame that has none.
    Bytes Payload() const;
    /// The payload's `index`th 32-bit word.
    uint32_t Word(size_t index) const;
    /// Whether it is a piece, or the end, of an upgrade or music file.
    bool IsFilePiece() const;

    /// A reply to this request: its command plus one, and the request id that such a reply carries.
    WireFrame ReplyFrame(Bytes replyBody) const;
    /// Sends a reply with a head that echoes the sub-type.
    bool Reply(ByteView payload = {}, uint32_t status = kWireSuccess, uint32_t value = 0) const;
    bool ReplyStatus(uint32_t status) const { return Reply({}, status); }
    /// Sends a reply with exactly this body.
    bool ReplyRaw(ByteView replyBody) const;

private:
    bool HasSubHeader() const;
};

}  // namespace dvrlink::test

/*
 * Turns frames into wire bytes and back, with a 20-byte header whose last word, at offset 16, is
 * the length of the body.
 */
#include "simulator/wire_frame.h"

namespace dvrlink::test {

Bytes EncodeFrame(const WireFrame& frame) {
    ByteWriter writer;
    writer.U8(0xFF).U8(frame.flag).U8(frame.mark1).U8(frame.mark2);
    writer.U32(frame.session).U32(frame.requestId);
    writer.U8(frame.camera).U8(frame.endFlag).U16(frame.command);
    writer.U32(static_cast<uint32_t>(frame.body.size())).Raw(frame.body);
    return writer.Take();
}

WireFrame DecodeFrame(ByteView bytes) {
    // Throws when there are fewer than 20 bytes.
    const Bytes header = ReadBytes(bytes, 0, kWireHeaderSize);
    return {.flag = header[1],
            .mark1 = header[2],
            .mark2 = header[3],
            .session = ReadU32(header, 4),
            .requestId = ReadU32(header, 8),
            .camera = header[12],
            .endFlag = header[13],
            .command = ReadU16(header, 14),
            .body = ReadBytes(bytes, kWireHeaderSize)};
}

size_t AnnouncedFrameSize(ByteView header) {
    // A plain reply has a body of 16 bytes, which makes 36.
    return kWireHeaderSize + ReadU32(header, 16);
}

Bytes EncodeReply(const ReplyBody& reply) {
    // The first word is always 0, so a default reply is the words 0, 100, 0, 0.
    return Concat({Words({0, reply.status, reply.subType, reply.value}), reply.payload});
}

}  // namespace dvrlink::test

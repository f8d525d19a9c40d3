/*
 * Builds the media stream by writing a fixed header before each payload and joining the units
 * without padding.
 */
#include "simulator/media.h"

namespace dvrlink::test {

MediaUnit AudioUnit(Bytes aLawSamples) {
    return {.tag = MediaTag::kAudio,
            .codec = MediaCodec::kNone,
            .framesPerSecond = 0,
            .width = 0,
            .height = 0,
            .payload = std::move(aLawSamples)};
}

Bytes EncodeUnit(const MediaUnit& unit) {
    ByteWriter writer;
    // The header adds up to 16 bytes: 4 here, 2 for codec and rate, 6 for the three 16-bit fields
    // and 4 for the payload's size.
    writer.U8(0).U8(0).U8(1).U8(static_cast<uint8_t>(unit.tag));
    writer.U8(static_cast<uint8_t>(unit.codec)).U8(unit.framesPerSecond);
    writer.U16(unit.width).U16(unit.height).U16(0);
    return writer.U32(static_cast<uint32_t>(unit.payload.size())).Raw(unit.payload).Take();
}

Bytes EncodeUnits(const std::vector<MediaUnit>& units) {
    ByteWriter writer;
    for (const MediaUnit& unit : units) {
        writer.Raw(EncodeUnit(unit));
    }
    return writer.Take();
}

}  // namespace dvrlink::test

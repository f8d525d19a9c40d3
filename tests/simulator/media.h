#pragma once

#include <vector>

#include "support/bytes.h"

// Writes the media stream that the frame reader reads.
namespace dvrlink::test {

enum class MediaTag : uint8_t {
    kKeyFrame = 0xFD,
    kPredicted = 0xFC,
    kOtherPicture = 0xFB,
    kAudio = 0xF0,
    kStillPicture = 0xFA,
};

enum class MediaCodec : uint8_t { kNone = 0, kH264 = 2, kOther = 3, kH265 = 4 };

struct MediaUnit {
    MediaTag tag = MediaTag::kKeyFrame;
    MediaCodec codec = MediaCodec::kH264;
    uint8_t framesPerSecond = 25;
    uint16_t width = 320;
    uint16_t height = 240;
    Bytes payload;
};

MediaUnit AudioUnit(Bytes aLawSamples);

/// The unit's 16-byte header and its payload.
Bytes EncodeUnit(const MediaUnit& unit);
Bytes EncodeUnits(const std::vector<MediaUnit>& units);

}  // namespace dvrlink::test

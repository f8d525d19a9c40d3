#pragma once

#include <cstdint>
#include <optional>

#include "foundation/os/bytes.h"

namespace dvrlink {

constexpr uint32_t FourCc(const char (&code)[5]) {
    return static_cast<uint32_t>(code[0] | code[1] << 8 | code[2] << 16 | code[3] << 24);
}

/// Begins every chunk. The size counts neither this head nor the byte that pads odd data.
struct RiffChunkHead {
    uint32_t id;
    uint32_t size;
};

struct AviVideoFormat {
    uint32_t codec;  // a FourCc
    uint32_t width;
    uint32_t height;
    uint32_t frameRate;
};

/// What the header of an AVI file says about the rest: video as stream 0, and as stream 1 PCM audio
/// (8000 Hz, 16 bits, mono) if there is any.
struct AviContents {
    std::optional<AviVideoFormat> video;
    uint32_t videoFrames = 0;
    uint32_t audioBytes = 0;
    uint32_t chunkBytes = 0;  // of all the streams' chunks, with their heads and padding
    uint32_t indexBytes = 0;  // of the index chunk with its head; 0 without an index
};

/// The same for every file, so that the header can be rewritten in place once the contents are known.
constexpr uint32_t kAviHeaderSize = 512;

/// All that precedes the first chunk of a stream.
ByteVector BuildAviHeader(const AviContents& contents);

}  // namespace dvrlink

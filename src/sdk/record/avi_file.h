#pragma once

#include <cstdint>
#include <vector>

#include "platform/file.h"
#include "sdk/record/avi_header.h"

namespace dvrlink {

/// Writes an indexed AVI file. Once a chunk has failed it takes no more, as later pictures would build on
/// the missing one; the chunks before it stay playable.
class AviFile {
public:
    /// Sizes and offsets in the file have 32 bits.
    static constexpr uint32_t kMaxSize = 0xFFFFFFFF;

    AviFile(platform::File file, uint32_t maxSize) : file_(std::move(file)), maxSize_(maxSize) {}

    /// The format of the first frame, whose rate must not be 0, holds for the file.
    [[nodiscard]] bool WriteVideo(const AviVideoFormat& format, ByteSpan frame, bool keyFrame);
    /// Only after the first video frame.
    [[nodiscard]] bool WriteAudio(ByteSpan pcm);
    /// Writes the index and the final header. Nothing else may be called afterwards.
    [[nodiscard]] bool Close();

private:
    struct IndexEntry {
        uint32_t id;
        uint32_t flags;
        uint32_t offset;
        uint32_t size;
    };

    bool WriteChunk(uint32_t id, ByteSpan data, uint32_t flags);
    bool WriteIndex();
    bool WriteHeader();
    uint64_t EndOfChunks() const { return uint64_t{kAviHeaderSize} + contents_.chunkBytes; }

    platform::File file_;
    uint32_t maxSize_;
    AviContents contents_;
    std::vector<IndexEntry> index_;
    bool failed_ = false;
};

}  // namespace dvrlink

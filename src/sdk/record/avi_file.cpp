#include "sdk/record/avi_file.h"

namespace dvrlink {
namespace {

constexpr uint32_t kVideoChunk = FourCc("00dc");
constexpr uint32_t kAudioChunk = FourCc("01wb");
constexpr uint32_t kFlagKeyFrame = 0x10;
/// Index offsets count from the word "movi", which ends the header.
constexpr uint32_t kFirstChunkOffset = 4;
/// The index is kept in memory. Real recordings reach the size limit first; a flood of empty frames does not.
constexpr size_t kMaxChunks = size_t{8} << 20;
constexpr uint8_t kPadding[1] = {};

}  // namespace

bool AviFile::WriteVideo(const AviVideoFormat& format, ByteSpan frame, bool keyFrame) {
    if (!contents_.video) {
        contents_.video = format;
        failed_ = !WriteHeader();
    }
    if (!WriteChunk(kVideoChunk, frame, keyFrame ? kFlagKeyFrame : 0)) {
        return false;
    }
    ++contents_.videoFrames;
    return true;
}

bool AviFile::WriteAudio(ByteSpan pcm) {
    if (!WriteChunk(kAudioChunk, pcm, 0)) {
        return false;
    }
    contents_.audioBytes += static_cast<uint32_t>(pcm.size());
    return true;
}

bool AviFile::Close() {
    const bool indexed = WriteIndex();
    // Cuts off what a failed write left. Players can do without the index, and a full disk still has room
    // for the header, which is overwritten in place.
    const bool trimmed = (indexed && !failed_) || file_.Truncate(EndOfChunks() + contents_.indexBytes);
    const bool described = WriteHeader();
    return file_.Close() && indexed && trimmed && described;
}

bool AviFile::WriteChunk(uint32_t id, ByteSpan data, uint32_t flags) {
    const ByteSpan padding(kPadding, data.size() % 2);
    const uint64_t chunkBytes = sizeof(RiffChunkHead) + data.size() + padding.size();
    const uint64_t indexBytes = sizeof(RiffChunkHead) + (index_.size() + 1) * sizeof(IndexEntry);
    const RiffChunkHead head{id, static_cast<uint32_t>(data.size())};
    const bool fits = EndOfChunks() + chunkBytes + indexBytes <= maxSize_ && index_.size() < kMaxChunks;

    // Each chunk is flushed, so that the index lists only what is really in the file.
    failed_ = failed_ || !fits ||
              !(file_.Write(AsBytes(head)) && file_.Write(data) && file_.Write(padding) && file_.Flush());
    if (failed_) {
        return false;
    }
    index_.push_back({id, flags, kFirstChunkOffset + contents_.chunkBytes, head.size});
    contents_.chunkBytes += static_cast<uint32_t>(chunkBytes);
    return true;
}

bool AviFile::WriteIndex() {
    const RiffChunkHead head{FourCc("idx1"), static_cast<uint32_t>(index_.size() * sizeof(IndexEntry))};
    const auto write = [this](const auto& record) { return file_.Write(AsBytes(record)); };
    if (!(file_.Seek(EndOfChunks()) && write(head) && std::ranges::all_of(index_, write) && file_.Flush())) {
        return false;
    }
    contents_.indexBytes = static_cast<uint32_t>(sizeof(head) + head.size);
    return true;
}

bool AviFile::WriteHeader() {
    return file_.Seek(0) && file_.Write(BuildAviHeader(contents_));
}

}  // namespace dvrlink

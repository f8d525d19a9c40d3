// The frame reader against a model that sees the whole stream at once, and the files that downloads write.

#include <algorithm>
#include <filesystem>

#include "fuzz/support/input.h"
#include "fuzz/support/require.h"
#include "sdk/playback/download_writer.h"
#include "sdk/record/avi_convert.h"
#include "sdk/record/frame_reader.h"
#include "simulator/media.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

using enum MediaTag;

constexpr size_t kUnitHeaderSize = 16;
// Eight MiB, or 8,388,608 bytes. A header that states a longer payload is not taken for a header
// at all, so the search goes on one byte further.
constexpr size_t kLongestUnit = 8 << 20;
constexpr size_t kChunkHeadSize = 8;
constexpr size_t kIndexEntrySize = 16;
constexpr uint32_t kIndexKeyFrame = 0x10;

// Reads up to byte 15, so the caller must hand over at least kUnitHeaderSize bytes. A header is 00
// 00 01, one of the five tags, and a payload length at offset 12 within the limit.
bool IsUnitHeader(ByteView bytes) {
    constexpr MediaTag kTags[] = {kKeyFrame, kPredicted, kOtherPicture, kAudio, kStillPicture};
    return bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 &&
           std::ranges::count(kTags, MediaTag{bytes[3]}) != 0 && ReadU32(bytes, 12) <= kLongestUnit;
}

// The model that the reader is measured against. It needs no state between blocks because it has
// the whole stream. Bytes that begin no header are skipped, and a unit whose payload runs past the
// end stops the search and yields no frame.
std::vector<MediaUnit> FramesOf(ByteView stream) {
    std::vector<MediaUnit> frames;
    while (stream.size() >= kUnitHeaderSize) {
        if (!IsUnitHeader(stream)) {
            // One byte only, because a header may begin at any offset after rubbish.
            stream = stream.subspan(1);
            continue;
        }
        const size_t length = ReadU32(stream, 12);
        if (kUnitHeaderSize + length > stream.size()) {
            break;
        }
        // A still picture yields no frame, but it is still stepped over whole below, so
        // header-like bytes inside its payload are not mistaken for units.
        if (MediaTag{stream[3]} != kStillPicture) {
            frames.push_back({MediaTag{stream[3]}, MediaCodec{stream[4]}, stream[5], ReadU16(stream, 6),
                              ReadU16(stream, 8), ReadBytes(stream, kUnitHeaderSize, length)});
        }
        stream = stream.subspan(kUnitHeaderSize + length);
    }
    return frames;
}

// Both data pointers of a frame must lead to the same payload. Of the frame type, only the
// difference between audio and everything else is compared.
void RequireSame(const FrameInfo& frame, const MediaUnit& unit) {
    Require(ToBytes(frame.firstData, frame.firstLength) == unit.payload &&
                ToBytes(frame.secondData, frame.secondLength) == unit.payload,
            "a frame's data is its unit's payload");
    Require(frame.width == unit.width && frame.height == unit.height &&
                frame.frameRate == unit.framesPerSecond &&
                (frame.frameType == NET_SDK_FRAME_AUDIO) == (unit.tag == kAudio),
            "a frame is described as its unit is");
}

void FuzzReader(Input& input, const Bytes& stream) {
    const std::vector<MediaUnit> expected = FramesOf(stream);
    const FrameSource source = input.OneOf({FrameSource::LiveView, FrameSource::Playback});
    QuendleReader reader;
    size_t count = 0;
    input.Cut(stream, [&](ByteView block) {
        Require(reader.InputData(block), "the reader takes every block");
        // Frames are drained after each block and compared at once, before the reader is asked for
        // another or is given more data.
        while (const QuendleFrame* frame = reader.GetNextFrame()) {
            // This has to come before the comparison, which uses count as an index into expected.
            Require(count < expected.size(), "the reader invents no frame");
            RequireSame(BuildFrameInfo(*frame, source), expected[count++]);
        }
    });
    Require(count == expected.size(), "the reader loses no frame, however the stream is cut");
}

// What a recording should hold: nothing before the first key frame, and no kOtherPicture. Audio,
// predicted, key, other, audio becomes key, audio. Without a key frame the search ends at the end
// of the list, so the result is empty.
std::vector<MediaUnit> RecordedFramesOf(ByteView stream) {
    std::vector<MediaUnit> frames = FramesOf(stream);
    frames.erase(frames.begin(), std::ranges::find(frames, kKeyFrame, &MediaUnit::tag));
    std::erase_if(frames, [](const MediaUnit& unit) { return unit.tag == kOtherPicture; });
    return frames;
}

/// The chunks that fill `list` exactly, each with its head.
std::vector<ByteView> ChunksOf(ByteView list) {
    std::vector<ByteView> chunks;
    while (!list.empty()) {
        // The stored length leaves out the head and the padding to an even size. A length of 5
        // gives a view of 13 bytes, while the list moves on by 14.
        const size_t size = kChunkHeadSize + ReadU32(list, 4);
        Require(size + size % 2 <= list.size(), "a chunk lies within its list");
        chunks.push_back(list.first(size));
        list = list.subspan(size + size % 2);
    }
    return chunks;
}

// Audio is checked by size alone, two bytes for each one of the payload, while pictures must match
// byte for byte.
void RequireChunk(ByteView chunk, ByteView indexEntry, ByteView movie, const MediaUnit& unit) {
    const Bytes data = ReadBytes(chunk, kChunkHeadSize);
    Require(unit.tag == kAudio ? ReadText(chunk, 0, 4) == "01wb" && data.size() == 2 * unit.payload.size()
                               : ReadText(chunk, 0, 4) == "00dc" && data == unit.payload,
            "a chunk holds its frame");
    // The offset counts from the list type that opens the movie data, not from the start of the
    // file. The first chunk is therefore at 4, and if its length is 5, the second is at 4 + 14 =
    // 18.
    const Bytes expected = Words({ReadU32(chunk, 0), unit.tag == kKeyFrame ? kIndexKeyFrame : 0,
                                  static_cast<uint32_t>(chunk.data() - movie.data()), ReadU32(chunk, 4)});
    Require(ToVector(indexEntry) == expected, "the index leads to each chunk");
}

/// Returns how many of the frames the file holds, which must be the first ones.
size_t RequireAvi(const Bytes& file, const std::vector<MediaUnit>& frames) {
    constexpr size_t kListTypeSize = 4;
    Require(ReadText(file, 0, 4) == "RIFF" && ChunksOf(file).size() == 1, "the file is one RIFF chunk");
    const auto parts = ChunksOf(ByteView(file).subspan(kChunkHeadSize + kListTypeSize));
    // Three parts at least also make the access to the last but one, the movie list, valid.
    Require(parts.size() >= 3 && ReadText(parts.back(), 0, 4) == "idx1", "the file ends with its index");

    const ByteView movie = parts[parts.size() - 2].subspan(kChunkHeadSize);
    const ByteView index = parts.back().subspan(kChunkHeadSize);
    const auto chunks = ChunksOf(movie.subspan(kListTypeSize));
    // Both halves protect the loop: frames[i] must exist, and the index must divide into whole
    // entries.
    Require(chunks.size() <= frames.size() && index.size() == chunks.size() * kIndexEntrySize,
            "there is a frame and an index entry for each chunk");
    for (size_t i = 0; i < chunks.size(); ++i) {
        RequireChunk(chunks[i], index.subspan(i * kIndexEntrySize, kIndexEntrySize), movie, frames[i]);
    }
    return chunks.size();
}

/// Reads and removes a file.
Bytes TakeFile(const std::string& path) {
    // Removal matters beyond tidiness: the folder is shared by all runs, and FuzzRaw requires it
    // to be empty at its end.
    Bytes content = ReadWholeFile(path);
    std::filesystem::remove(path);
    return content;
}

// Made on first use and kept until the process ends, so that not every run has to create a folder.
const TempFolder& Folder() {
    static const TempFolder folder;
    return folder;
}

/// Returns the first block that was not empty.
ByteView Download(Input& input, const Bytes& stream, const DownloadTarget& target) {
    DownloadWriter writer;
    Require(writer.Open(target), "the file is created");
    ByteView first;
    input.Cut(stream, [&](ByteView block) {
        // Empty blocks leave the view empty, so the next block gets its chance. Callers use the
        // view after the cutting is over, so it must point into the stream itself.
        first = first.empty() ? block : first;
        const DownloadWriter::Outcome outcome = writer.Write(block);
        Require(!outcome.failed && outcome.countedBytes <= block.size(), "a block is written and counted");
    });
    Require(writer.Close(), "the file is closed");
    return first;
}

void FuzzAvi(Input& input, const Bytes& stream) {
    const std::string path = Folder().Path("clip.avi");
    Download(input, stream, {path, FileType::Avi});
    const std::vector<MediaUnit> frames = RecordedFramesOf(stream);
    Require(RequireAvi(TakeFile(path), frames) == frames.size(), "the file holds every frame");
}

void FuzzAviAtItsLimit(Input& input, const Bytes& stream) {
    const std::string path = Folder().Path("full.avi");
    // Twice the stream is enough for every frame. An audio unit with 10 payload bytes takes 26
    // bytes of stream and so counts 52, while its chunk head, doubled data and index entry need 8
    // + 20 + 16 = 44. Smaller draws make the file run full.
    const uint32_t limit = kAviHeaderSize + kChunkHeadSize + input.UpTo(2 * stream.size());
    CAVIConver writer(limit);
    Require(writer.Open(path), "the file is created");
    bool lost = false;
    // The result is gathered over all blocks, since a later success must not hide an earlier loss.
    input.Cut(stream, [&](ByteView block) { lost |= writer.InputData(block) != WriteResult::Ok; });
    writer.Close();

    const Bytes file = TakeFile(path);
    const std::vector<MediaUnit> frames = RecordedFramesOf(stream);
    Require(file.size() <= limit, "the file keeps to its limit");
    // Checked in both directions: a missing frame without a report fails, and so does a report
    // when all frames are there.
    Require(lost == (RequireAvi(file, frames) < frames.size()), "a loss is reported, and nothing else is");
}

void FuzzRaw(Input& input, const Bytes& stream) {
    Download(input, stream, {Folder().Path("clip.h264"), FileType::Raw});
    // Byte 4 is the codec in a unit header, so the stream must be at least five bytes long. For
    // H.265 the file is expected under another extension than the one asked for.
    const bool h265 = MediaCodec{stream[4]} == MediaCodec::kH265;
    Require(TakeFile(Folder().Path(h265 ? "clip.h265" : "clip.h264")) == stream, "the file is the stream");
    Require(Folder().Files().empty(), "no second file is left");
}

void FuzzPicture(Input& input, const Bytes& stream) {
    const std::string path = Folder().Path("still.jpg");
    const ByteView first = Download(input, stream, {path, FileType::Picture});
    // Only the first block that is not empty decides. If the cut leaves just three bytes in it,
    // the tag is missing and the whole stream is expected, header included. Four bytes are enough
    // for all 16 to be dropped.
    const bool headed = StartsWith(first, Bytes{0, 0, 1, static_cast<uint8_t>(kStillPicture)});
    Require(TakeFile(path) == ReadBytes(stream, headed ? kUnitHeaderSize : 0),
            "the file is the picture without the header that its first block begins");
}

}  // namespace
}  // namespace dvrlink::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dvrlink::test;
    Input input(data, size);
    // The target is drawn before the stream, so the front of the input selects the test. The
    // temporary stream lives until the call returns.
    const auto fuzz = input.OneOf({FuzzReader, FuzzAvi, FuzzAviAtItsLimit, FuzzRaw, FuzzPicture});
    fuzz(input, input.MediaStream());
    return 0;
}

/*
 * Turns the clip's raw video and audio files into the media units that a device sends. The video
 * is cut at its start codes into one payload a picture, and each picture is followed by the
 * samples that sound during it. No byte is changed on the way, so the payloads can be compared
 * with the files.
 */
#include "simulator/clip.h"

#include <algorithm>
#include <array>

#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

// 8000 samples a second over 25 pictures make 320, at one byte a sample in A-law.
constexpr size_t kSamplesPerPicture = 8000 / kClipFramesPerSecond;
constexpr std::array<uint8_t, 3> kStartCode = {0, 0, 1};

enum class Nal { kKeySlice, kSlice, kOther };

// H.264 keeps the type in the low five bits: 0x65 gives 5, a key slice, and 0x67 gives 7, no
// slice. H.265 keeps it in the six bits above the lowest: 0x26 gives 19, a key slice, and 0x40
// gives 32, no slice.
Nal Classify(MediaCodec codec, uint8_t header) {
    if (codec == MediaCodec::kH264) {
        constexpr int kIdrSlice = 5;
        const int type = header & 0x1F;
        return type == kIdrSlice ? Nal::kKeySlice : type < kIdrSlice ? Nal::kSlice : Nal::kOther;
    }
    constexpr int kFirstRandomAccessSlice = 16;
    constexpr int kFirstNonSlice = 32;
    const int type = header >> 1 & 0x3F;
    return type < kFirstRandomAccessSlice ? Nal::kSlice
           : type < kFirstNonSlice        ? Nal::kKeySlice
                                          : Nal::kOther;
}

/// The offset of the next start code, with its leading zero if it has one; the size when there is none.
size_t NextStartCode(ByteView video, size_t from) {
    const size_t found =
        std::search(video.begin() + from, video.end(), kStartCode.begin(), kStartCode.end()) - video.begin();
    // With 00 00 00 01 at offset 40 the search finds 41, and the step back gives 40, so that the
    // extra zero goes to the unit it introduces. The test against from keeps the look back inside
    // the range.
    return found > from && found < video.size() && video[found - 1] == 0 ? found - 1 : found;
}

// The clip has one slice a picture, so each slice ends an access unit.
std::vector<MediaUnit> CutIntoPictures(MediaCodec codec, const Bytes& video) {
    std::vector<MediaUnit> pictures;
    size_t pictureStart = 0;
    for (size_t position = 0; position < video.size();) {
        // The position is at a start code here, so the first byte of value 1 ends that code and
        // the header follows it. A stream that stops right after a start code makes at() throw.
        const size_t header = std::find(video.begin() + position, video.end(), 1) - video.begin() + 1;
        const Nal nal = Classify(codec, video.at(header));
        position = NextStartCode(video, header);
        // Other units, such as parameter sets, do not move pictureStart, so they become the front
        // of the next slice's payload.
        if (nal != Nal::kOther) {
            pictures.push_back({.tag = nal == Nal::kKeySlice ? MediaTag::kKeyFrame : MediaTag::kPredicted,
                                .codec = codec,
                                .framesPerSecond = kClipFramesPerSecond,
                                .width = kClipWidth,
                                .height = kClipHeight,
                                .payload = ReadBytes(video, pictureStart, position - pictureStart)});
            pictureStart = position;
        }
    }
    return pictures;
}

}  // namespace

std::string ClipVideoPath(MediaCodec codec) {
    return codec == MediaCodec::kH264 ? CLIP_FOLDER "/clip.h264" : CLIP_FOLDER "/clip.h265";
}

std::string ClipAudioPath() {
    return CLIP_FOLDER "/clip.alaw";
}

std::vector<MediaUnit> ClipUnits(MediaCodec codec) {
    const Bytes audio = ReadWholeFile(ClipAudioPath());
    std::vector<MediaUnit> units;
    size_t samplesTaken = 0;
    for (MediaUnit& picture : CutIntoPictures(codec, ReadWholeFile(ClipVideoPath(codec)))) {
        units.push_back(std::move(picture));
        // Picture 3, counted from 0, gets the samples 960 to 1279.
        units.push_back(AudioUnit(ReadBytes(audio, samplesTaken, kSamplesPerPicture)));
        samplesTaken += kSamplesPerPicture;
    }
    return units;
}

Bytes ClipStream(MediaCodec codec) {
    return EncodeUnits(ClipUnits(codec));
}

}  // namespace dvrlink::test

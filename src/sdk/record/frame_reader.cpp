#include "sdk/record/frame_reader.h"

#include <algorithm>
#include <new>

namespace dvrlink {
namespace {

uint32_t PictureType(uint32_t subKind) {
    switch (subKind) {
    case QUENDLE_PICTURE_KEY:
        return NET_SDK_FRAME_KEY;
    case QUENDLE_PICTURE_PREDICTED:
        return NET_SDK_FRAME_PREDICTED;
    case QUENDLE_PICTURE_OTHER:
        return NET_SDK_FRAME_OTHER_PICTURE;
    default:
        return NET_SDK_FRAME_UNKNOWN;
    }
}

uint32_t FrameType(const QuendleFrame& frame, FrameSource source) {
    if (frame.kind == QUENDLE_KIND_AUDIO) {
        return NET_SDK_FRAME_AUDIO;
    }
    if (frame.kind != QUENDLE_KIND_VIDEO) {
        return NET_SDK_FRAME_UNKNOWN;
    }
    if (frame.codec == QUENDLE_CODEC_H264 || frame.codec == QUENDLE_CODEC_H265) {
        return PictureType(frame.subKind);
    }
    const bool otherCodec = frame.codec == QUENDLE_CODEC_OTHER || source == FrameSource::Playback;
    return otherCodec ? NET_SDK_FRAME_OTHER_CODEC : NET_SDK_FRAME_UNKNOWN;
}

}  // namespace

QuendleReader::QuendleReader() : handle_(QuendleCreate(0, 0)) {
    if (!handle_) {
        throw std::bad_alloc();
    }
}

std::optional<QuendleReader> QuendleReader::Create() {
    if (const QuendleHandle handle = QuendleCreate(0, 0)) {
        return QuendleReader(handle);
    }
    return std::nullopt;
}

bool QuendleReader::InputData(ByteSpan block) {
    return QuendleInput(handle_.get(), block.data(), static_cast<uint32_t>(block.size())) == 0;
}

const QuendleFrame* QuendleReader::GetNextFrame() {
    return QuendleNextFrame(handle_.get());
}

FrameInfo BuildFrameInfo(const QuendleFrame& frame, FrameSource source) {
    FrameInfo info{.frameType = FrameType(frame, source),
                   .firstData = frame.firstData,
                   .firstLength = frame.firstLength,
                   .secondData = frame.secondData,
                   .secondLength = frame.secondLength,
                   .extraWord = frame.extraWord,
                   .frameRate = frame.frameRate,
                   .width = static_cast<uint16_t>(frame.width),
                   .height = static_cast<uint16_t>(frame.height)};
    std::ranges::copy(frame.words, info.words);
    return info;
}

}  // namespace dvrlink

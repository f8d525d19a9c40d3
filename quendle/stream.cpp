#include "stream.h"

#include <array>
#include <bit>
#include <cstring>
#include <optional>

namespace {

static_assert(std::endian::native == std::endian::little, "headers are copied from the stream as they are");

enum class Tag : uint8_t {
    KeyFrame = 0xFD,
    PredictedPicture = 0xFC,
    OtherPicture = 0xFB,
    StillPicture = 0xFA,
    Audio = 0xF0,
};

struct UnitHeader {
    std::array<uint8_t, 3> start;
    Tag tag;
    uint8_t codec;
    uint8_t frameRate;
    uint16_t width;
    uint16_t height;
    uint16_t unused;
    uint32_t length;
};
static_assert(sizeof(UnitHeader) == 16);

constexpr std::array<uint8_t, 3> kUnitStart{0, 0, 1};
constexpr uint32_t kMaxPayload = 8 << 20;

struct UnitKind {
    Tag tag;
    uint32_t kind;
    uint32_t subKind;
};

constexpr uint32_t kNoFrame = 0;

constexpr UnitKind kUnitKinds[] = {
    {Tag::KeyFrame, QUENDLE_KIND_VIDEO, QUENDLE_PICTURE_KEY},
    {Tag::PredictedPicture, QUENDLE_KIND_VIDEO, QUENDLE_PICTURE_PREDICTED},
    {Tag::OtherPicture, QUENDLE_KIND_VIDEO, QUENDLE_PICTURE_OTHER},
    {Tag::StillPicture, kNoFrame, 0},
    {Tag::Audio, QUENDLE_KIND_AUDIO, 0},
};

/// Nothing when the bytes are no header.
std::optional<UnitKind> Classify(const UnitHeader& header) {
    if (header.start != kUnitStart || header.length > kMaxPayload) {
        return std::nullopt;
    }
    for (const UnitKind& unit : kUnitKinds) {
        if (unit.tag == header.tag) {
            return unit;
        }
    }
    return std::nullopt;
}

QuendleFrame MakeFrame(const UnitHeader& header, const UnitKind& unit, const uint8_t* payload) {
    return {.firstData = payload,
            .secondData = payload,
            .firstLength = header.length,
            .secondLength = header.length,
            .kind = unit.kind,
            .subKind = unit.subKind,
            .codec = header.codec,
            .frameRate = header.frameRate,
            .width = header.width,
            .height = header.height,
            .recordingCodec = header.codec};
}

}  // namespace

void QuendleStream::Input(std::span<const uint8_t> block) {
    // What stays is the start of one unit. It moves once, however many blocks complete it.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ = 0;
    buffer_.insert(buffer_.end(), block.begin(), block.end());
}

const QuendleFrame* QuendleStream::NextFrame() {
    while (buffer_.size() - position_ >= sizeof(UnitHeader)) {
        UnitHeader header;
        std::memcpy(&header, buffer_.data() + position_, sizeof(header));
        const std::optional<UnitKind> unit = Classify(header);
        if (!unit) {
            ++position_;
            continue;
        }
        const size_t payload = position_ + sizeof(header);
        if (buffer_.size() - payload < header.length) {
            break;
        }
        position_ = payload + header.length;
        if (unit->kind != kNoFrame) {
            frame_ = MakeFrame(header, *unit, buffer_.data() + payload);
            return &frame_;
        }
    }
    return nullptr;
}

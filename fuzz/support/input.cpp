#include "fuzz/support/input.h"

#include <algorithm>

#include "simulator/media.h"
#include "simulator/wire_frame.h"

namespace dvrlink::test {
namespace {

constexpr size_t kUsualMotif = 7;
constexpr size_t kLongestMotif = 64;
constexpr size_t kMostPatches = 7;
constexpr size_t kLongestPatch = 80;  // more than a text field
constexpr size_t kMostUnits = 7;
constexpr size_t kUnitLengthOffset = 12;

MediaUnit ChooseUnit(Input& input) {
    using enum MediaTag;
    using enum MediaCodec;
    return {.tag = input.OneOf({kKeyFrame, kPredicted, kOtherPicture, kAudio, kStillPicture, MediaTag{}}),
            .codec = input.OneOf({kH264, kH265, kOther, kNone}),
            .framesPerSecond = static_cast<uint8_t>(input.Mostly(25)),
            .width = static_cast<uint16_t>(input.Mostly(320)),
            .height = static_cast<uint16_t>(input.Mostly(240)),
            .payload = input.Filled(input.UpTo(input.Rarely() ? 5000 : 40))};
}

}  // namespace

uint32_t Input::Mostly(uint32_t usual) {
    switch (UpTo(23)) {
    case 21:
        return Any<uint8_t>();
    case 22:
        return OneOf({0U, 0x100U, 0xFFFFU, 0x7FFFFFFFU, 0x80000000U, 0xFFFFFFFEU, 0xFFFFFFFFU});
    case 23:
        return Any<uint32_t>();
    default:
        return usual;
    }
}

size_t Input::SizeLike(size_t usual) {
    switch (UpTo(11)) {
    case 7:
        return usual / 2;
    case 8:
        return 0;
    case 9:
        return usual + UpTo(4);
    case 10:
        return usual - UpTo(std::min<size_t>(usual, 4));
    case 11:
        return UpTo(2 * usual + 255);
    default:
        return usual;
    }
}

uint32_t Input::Status() {
    constexpr uint32_t kHighestKnown = 1023;
    constexpr uint32_t kTelling[] = {50, 109, 150, 512, 515};  // progress, no file, a refused piece, done
    if (Rarely()) {
        return OneOf(kTelling);
    }
    return Rarely() ? UpTo(kHighestKnown) : Mostly(kWireSuccess);
}

Bytes Input::Filled(size_t size) {
    if (size == 0) {
        return {};
    }
    Bytes bytes = Literal(Rarely() ? kLongestMotif : kUsualMotif);
    bytes.reserve(size);
    while (!bytes.empty() && bytes.size() < size) {
        const Bytes again = bytes;
        bytes.insert(bytes.end(), again.begin(), again.end());
    }
    bytes.resize(size);
    for (size_t left = Rarely() ? UpTo(kMostPatches) : 0; left > 0; --left) {
        const size_t offset = UpTo(size);
        WriteBytes(bytes, offset, Literal(std::min(kLongestPatch, size - offset)));
    }
    // No spare capacity, so that the first byte beyond the end is already guarded.
    bytes.shrink_to_fit();
    return bytes;
}

Bytes Input::Counted(size_t size) {
    Bytes bytes = Filled(size);
    if (size >= sizeof(uint32_t) && !Rarely()) {
        WriteU32(bytes, 0, Mostly(Any<uint8_t>()));
    }
    return bytes;
}

Bytes Input::MediaStream() {
    ByteWriter stream;
    for (size_t left = 1 + UpTo(kMostUnits - 1); left > 0; --left) {
        const MediaUnit unit = ChooseUnit(*this);
        Bytes bytes = EncodeUnit(unit);
        if (Rarely()) {
            WriteU32(bytes, kUnitLengthOffset, Mostly(static_cast<uint32_t>(SizeLike(unit.payload.size()))));
        }
        stream.Raw(Rarely() ? Literal(kLongestPatch) : Bytes()).Raw(bytes);
    }
    return stream.Take();
}

}  // namespace dvrlink::test

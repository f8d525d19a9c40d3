#include "sdk/record/g711.h"

namespace dvrlink {
namespace {

int16_t Expand(uint8_t code) {
    const int bits = code ^ 0x55;  // the even bits travel inverted
    const int segment = (bits >> 4) & 7;
    const int step = ((bits & 0x0F) << 4) + 8;
    const int magnitude = segment == 0 ? step : (step + 0x100) << (segment - 1);
    return static_cast<int16_t>(bits & 0x80 ? magnitude : -magnitude);
}

}  // namespace

ByteVector G711ALawDecode(ByteSpan alaw) {
    ByteVector pcm(alaw.size() * sizeof(int16_t));
    for (size_t i = 0; i < alaw.size(); ++i) {
        Store(pcm, i * sizeof(int16_t), Expand(alaw[i]));
    }
    return pcm;
}

}  // namespace dvrlink

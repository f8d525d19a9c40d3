#include "foundation/crypto/base64.h"

namespace dvrlink {

std::string Base64Encode(ByteSpan input) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t offset = 0; offset < input.size(); offset += 3) {
        uint8_t group[3] = {};
        const size_t count = CopyBytes(group, input.subspan(offset));
        const uint32_t bits = group[0] << 16 | group[1] << 8 | group[2];
        for (size_t i = 0; i < 4; ++i) {
            text += i <= count ? kAlphabet[bits >> (18 - 6 * i) & 0x3F] : '=';
        }
    }
    return text;
}

}  // namespace dvrlink

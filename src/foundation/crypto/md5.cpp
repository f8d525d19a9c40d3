#include "foundation/crypto/md5.h"

#include <bit>

namespace dvrlink {
namespace {

// The algorithm and its constants are those of RFC 1321.
using State = std::array<uint32_t, 4>;
using Block = std::array<uint32_t, 16>;

constexpr State kInitialState = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};

constexpr std::array<uint32_t, 64> kSines = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

/// Sixteen steps that share a mixing function and walk the block's words with one stride.
struct Round {
    uint32_t (*mix)(uint32_t b, uint32_t c, uint32_t d);
    size_t firstWord;
    size_t stride;
    std::array<int, 4> rotations;
};

constexpr Round kRounds[] = {
    {[](uint32_t b, uint32_t c, uint32_t d) { return (b & c) | (~b & d); }, 0, 1, {7, 12, 17, 22}},
    {[](uint32_t b, uint32_t c, uint32_t d) { return (b & d) | (c & ~d); }, 1, 5, {5, 9, 14, 20}},
    {[](uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }, 5, 3, {4, 11, 16, 23}},
    {[](uint32_t b, uint32_t c, uint32_t d) { return c ^ (b | ~d); }, 0, 7, {6, 10, 15, 21}},
};

State Absorb(const State& state, const Block& block) {
    State next = state;
    for (size_t step = 0; step < kSines.size(); ++step) {
        const Round& round = kRounds[step / block.size()];
        const auto [a, b, c, d] = next;
        const uint32_t word = block[(round.firstWord + round.stride * step) % block.size()];
        const uint32_t sum = a + round.mix(b, c, d) + word + kSines[step];
        next = {d, b + std::rotl(sum, round.rotations[step % round.rotations.size()]), b, c};
    }
    for (size_t i = 0; i < next.size(); ++i) {
        next[i] += state[i];
    }
    return next;
}

ByteVector Pad(ByteSpan input) {
    const uint64_t bitCount = uint64_t{input.size()} * 8;
    ByteVector message((input.size() + sizeof(bitCount)) / sizeof(Block) * sizeof(Block) + sizeof(Block));
    Store(message, CopyBytes(message, input), uint8_t{0x80});
    Store(message, message.size() - sizeof(bitCount), bitCount);
    return message;
}

}  // namespace

std::array<uint8_t, 16> MD5Buffer(ByteSpan input) {
    const ByteVector message = Pad(input);
    State state = kInitialState;
    for (size_t offset = 0; const auto block = Load<Block>(message, offset); offset += sizeof(Block)) {
        state = Absorb(state, *block);
    }
    return std::bit_cast<std::array<uint8_t, 16>>(state);
}

std::string MD5Encrypt(std::string_view text) {
    constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const auto digest = MD5Buffer(TextBytes(FieldText(TextBytes(text))));
    std::string result;
    for (size_t i = 0; i < digest.size(); i += 2) {
        result += kAlphabet[(digest[i] + digest[i + 1]) % kAlphabet.size()];
    }
    return result;
}

}  // namespace dvrlink

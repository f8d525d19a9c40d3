/*
 * Builds, cuts and patches byte strings for the tests. Reads and writes at an offset get their
 * bounds check from Field, and ByteWriter puts its integers together from U8, low byte first, so
 * the host's byte order plays no part. What the readers return is a copy that outlives its source.
 */
#include "support/bytes.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace dvrlink::test {
namespace {

template <typename Byte>
std::span<Byte> Field(std::span<Byte> bytes, size_t offset, size_t size) {
    // The offset is checked first so that the subtraction cannot wrap. Of 20 bytes, offset 16
    // allows a size of 4 but not 5; offset 20 allows an empty field.
    if (offset > bytes.size() || (size != std::dynamic_extent && size > bytes.size() - offset)) {
        throw std::out_of_range("the field at offset " + std::to_string(offset) + " does not lie within " +
                                std::to_string(bytes.size()) + " bytes");
    }
    return bytes.subspan(offset, size);
}

}  // namespace

ByteWriter& ByteWriter::U8(uint8_t value) {
    bytes_.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::U16(uint16_t value) {
    return U8(static_cast<uint8_t>(value)).U8(static_cast<uint8_t>(value >> 8));
}

ByteWriter& ByteWriter::U32(uint32_t value) {
    return U16(static_cast<uint16_t>(value)).U16(static_cast<uint16_t>(value >> 16));
}

ByteWriter& ByteWriter::Raw(ByteView bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteWriter& ByteWriter::Zeros(size_t count) {
    return PadTo(bytes_.size() + count);
}

ByteWriter& ByteWriter::Text(std::string_view text, size_t width) {
    // Cutting first keeps `width - text.size()` from wrapping. "a" in a width of 108 gets 107
    // zeros; a text that fills the width gets no terminator.
    text = text.substr(0, width);
    return Raw(ToBytes(text)).Zeros(width - text.size());
}

ByteWriter& ByteWriter::PadTo(size_t size) {
    // `resize` would silently cut off bytes already written.
    if (size < bytes_.size()) {
        throw std::out_of_range("already longer than " + std::to_string(size) + " bytes");
    }
    bytes_.resize(size);
    return *this;
}

Bytes Words(std::initializer_list<uint32_t> words) {
    ByteWriter writer;
    for (const uint32_t word : words) {
        writer.U32(word);
    }
    return writer.Take();
}

Bytes Concat(std::initializer_list<ByteView> parts) {
    ByteWriter writer;
    for (const ByteView part : parts) {
        writer.Raw(part);
    }
    return writer.Take();
}

Bytes ToBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

Bytes ToBytes(const void* data, size_t size) {
    const auto* first = static_cast<const uint8_t*>(data);
    return {first, first + size};
}

std::string ToText(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

Bytes PatternBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    // The standard fixes the output of mt19937, so a seed gives the same bytes on every platform.
    std::ranges::generate(bytes, [&] { return static_cast<uint8_t>(random()); });
    return bytes;
}

Bytes ReadBytes(ByteView bytes, size_t offset, size_t size) {
    const ByteView field = Field(bytes, offset, size);
    return {field.begin(), field.end()};
}

uint16_t ReadU16(ByteView bytes, size_t offset) {
    const ByteView field = Field(bytes, offset, 2);
    return static_cast<uint16_t>(field[0] | field[1] << 8);
}

uint32_t ReadU32(ByteView bytes, size_t offset) {
    // The upper half is widened before the shift, as a promoted `int` could not hold 0x8000 << 16.
    return ReadU16(bytes, offset) | uint32_t{ReadU16(bytes, offset + 2)} << 16;
}

std::string ReadText(ByteView bytes, size_t offset, size_t width) {
    const ByteView field = Field(bytes, offset, width);
    // Without a terminator the search stops at the end of the field, and the whole width is the
    // text.
    return {field.begin(), std::ranges::find(field, 0)};
}

void WriteBytes(std::span<uint8_t> bytes, size_t offset, ByteView value) {
    // Field throws before the first byte is copied, so a value that does not fit changes nothing.
    std::ranges::copy(value, Field(bytes, offset, value.size()).begin());
}

void WriteU32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
    WriteBytes(bytes, offset, Words({value}));
}

}  // namespace dvrlink::test

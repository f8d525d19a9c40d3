#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The tests' own byte helpers: they share nothing with the library's, so a mistake cannot cancel itself out.
// Integers are little-endian. Whatever reaches past the end throws std::out_of_range.
namespace dvrlink::test {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

/// Builds bytes field by field: `ByteWriter().U32(7).Text("admin", 32).Take()`.
class ByteWriter {
public:
    ByteWriter& U8(uint8_t value);
    ByteWriter& U16(uint16_t value);
    ByteWriter& U32(uint32_t value);
    ByteWriter& Raw(ByteView bytes);
    ByteWriter& Zeros(size_t count);
    /// A fixed-width field: the text, cut to `width` or padded with zeros.
    ByteWriter& Text(std::string_view text, size_t width);
    /// Pads with zeros up to a total of `size` bytes.
    ByteWriter& PadTo(size_t size);

    Bytes Take() { return std::move(bytes_); }

private:
    Bytes bytes_;
};

Bytes Words(std::initializer_list<uint32_t> words);
Bytes Concat(std::initializer_list<ByteView> parts);
Bytes ToBytes(std::string_view text);
Bytes ToBytes(const void* data, size_t size);
std::string ToText(ByteView bytes);

/// The bytes of a host record.
template <typename T>
Bytes RecordBytes(const T& record) {
    return ToBytes(&record, sizeof(T));
}

/// Bytes that are the same for the same seed, and in which a shifted, lost or repeated run shows.
Bytes PatternBytes(size_t size, uint32_t seed = 0);

/// A copy of `size` bytes from `offset`, or of all that follows it.
Bytes ReadBytes(ByteView bytes, size_t offset, size_t size = std::dynamic_extent);
uint16_t ReadU16(ByteView bytes, size_t offset);
uint32_t ReadU32(ByteView bytes, size_t offset);
/// The text in a fixed-width field, up to its terminator.
std::string ReadText(ByteView bytes, size_t offset, size_t width);

void WriteBytes(std::span<uint8_t> bytes, size_t offset, ByteView value);
void WriteU32(std::span<uint8_t> bytes, size_t offset, uint32_t value);

}  // namespace dvrlink::test

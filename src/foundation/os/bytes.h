#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dvrlink {

static_assert(std::endian::native == std::endian::little,
              "records are copied to and from the wire as they are");

using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;
using ByteVector = std::vector<uint8_t>;

/// A value that is nothing but its bytes: no padding and no pointer.
template <typename T>
concept Record = std::has_unique_object_representations_v<T> && !std::is_pointer_v<T> &&
                 (std::is_array_v<T> || std::is_aggregate_v<T> || std::is_scalar_v<T>);

template <Record T>
ByteSpan AsBytes(const T& record) {
    return {reinterpret_cast<const uint8_t*>(&record), sizeof(T)};
}

template <Record T>
MutableByteSpan AsMutableBytes(T& record) {
    return {reinterpret_cast<uint8_t*>(&record), sizeof(T)};
}

inline ByteSpan TextBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

/// What lies within `bytes` of the given range; empty when it starts beyond the end.
template <typename Byte>
std::span<Byte> Slice(std::span<Byte> bytes, size_t offset, size_t length = std::dynamic_extent) {
    offset = std::min(offset, bytes.size());
    return bytes.subspan(offset, std::min(length, bytes.size() - offset));
}

/// Copies as much as fits and returns that count.
inline size_t CopyBytes(MutableByteSpan to, ByteSpan from) {
    const size_t count = std::min(to.size(), from.size());
    std::copy_n(from.data(), count, to.data());
    return count;
}

void Append(ByteVector& to, ByteSpan bytes);

ByteVector ToVector(ByteSpan bytes);

inline bool StartsWith(ByteSpan bytes, ByteSpan prefix) {
    return std::ranges::equal(Slice(bytes, 0, prefix.size()), prefix);
}

/// The record at `offset`, if all of it is there.
template <Record T>
std::optional<T> Load(ByteSpan bytes, size_t offset = 0) {
    if (Slice(bytes, offset).size() < sizeof(T)) {
        return std::nullopt;
    }
    T record;
    std::memcpy(static_cast<void*>(&record), bytes.data() + offset, sizeof(T));
    return record;
}

/// Writes what fits of the record at `offset`.
template <Record T>
void Store(MutableByteSpan bytes, size_t offset, const T& record) {
    CopyBytes(Slice(bytes, offset), AsBytes(record));
}

/// The text in a fixed-width field: up to its terminator, or all of it when it has none.
inline std::string_view FieldText(ByteSpan field) {
    const auto length = static_cast<size_t>(std::ranges::find(field, 0) - field.begin());
    return {reinterpret_cast<const char*>(field.data()), length};
}

/// Fills a fixed-width field with a text and zeros. A text that fills the field is cut and not terminated.
void SetFieldText(MutableByteSpan field, std::string_view text);

}  // namespace dvrlink

#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "support/bytes.h"

namespace dvrlink::test {

/// Reads a fuzzer's input as a series of choices. Zero bytes, and an input that is used up, always choose the
/// ordinary case, so that the fuzzer starts from a conversation that works.
class Input {
public:
    Input(const uint8_t* data, size_t size) : provider_(data, size) {}

    bool IsUsedUp() { return provider_.remaining_bytes() == 0; }

    bool Flag() { return provider_.ConsumeBool(); }
    /// True about one time in sixteen.
    bool Rarely() { return UpTo(15) == 15; }
    /// True about one time in five hundred: for what takes long.
    bool HardlyEver() { return Rarely() && UpTo(31) == 21; }
    uint32_t UpTo(size_t most) { return provider_.ConsumeIntegralInRange(0U, static_cast<uint32_t>(most)); }

    template <typename T>
    T Any() {
        return provider_.ConsumeIntegral<T>();
    }

    template <typename Table>
    const auto& OneOf(const Table& table) {
        return std::data(table)[UpTo(std::size(table) - 1)];
    }

    template <typename T>
    T OneOf(std::initializer_list<T> choices) {
        return choices.begin()[UpTo(choices.size() - 1)];
    }

    /// Mostly `usual`; otherwise a small number, one at the edge of a type, or any.
    uint32_t Mostly(uint32_t usual);
    /// Mostly `usual`; otherwise its half, none, one that is a little off, or any.
    size_t SizeLike(size_t usual);
    /// The status of a reply, mostly success.
    uint32_t Status();

    /// Up to `most` bytes as they stand in the input.
    Bytes Literal(size_t most) { return provider_.ConsumeBytes<uint8_t>(UpTo(most)); }
    /// A repeated motif with a few patches, so that a large record takes little input.
    Bytes Filled(size_t size);
    /// The same, mostly beginning with a count.
    Bytes Counted(size_t size);
    /// Units of a media stream, among them damaged ones, with rubbish in between.
    Bytes MediaStream();

    template <typename T>
    T Record() {
        T record;
        std::memcpy(&record, Filled(sizeof(T)).data(), sizeof(T));
        return record;
    }

    /// Calls `take` with one piece of `bytes` after the other.
    template <typename Take>
    void Cut(ByteView bytes, Take take) {
        while (!bytes.empty()) {
            const size_t size = UpTo(3) == 3 ? UpTo(bytes.size()) : bytes.size();
            take(bytes.first(size));
            bytes = bytes.subspan(size);
        }
    }

private:
    FuzzedDataProvider provider_;
};

}  // namespace dvrlink::test

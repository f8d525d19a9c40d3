#pragma once

#include <cstdint>
#include <span>

#include "foundation/os/bytes.h"

namespace dvrlink {

/// One piece of a record, where the host holds it and where it travels.
struct LayoutField {
    enum Kind {
        Bytes,
        Text,          // up to its first zero byte
        ChannelBlock,  // a DvrChannelBlock, which travels in its legacy layout
        WrittenOnly,   // bytes that are sent but not taken from a reply
        HeadValue,     // does not travel: a read fills it with the value word of the reply's head
    };

    uint32_t hostOffset;
    uint32_t wireOffset;
    uint32_t size;  // on the wire
    Kind kind = Bytes;
};

/// How a record travels when that differs from how the host holds it. Bytes that no field covers are zero
/// after a conversion in either direction.
struct RecordLayout {
    uint32_t wireSize;
    std::span<const LayoutField> fields;
};

constexpr LayoutField TextAt(uint32_t offset, uint32_t size) {
    return {offset, offset, size, LayoutField::Text};
}

constexpr LayoutField ChannelBlockAt(uint32_t offset) {
    constexpr uint32_t kLegacyBlockSize = 1550;
    return {offset, offset, kLegacyBlockSize, LayoutField::ChannelBlock};
}

constexpr LayoutField HeadValueAt(uint32_t hostOffset) {
    return {hostOffset, 0, 0, LayoutField::HeadValue};
}

/// Both conversions fill a zeroed record.
void ConvertToWire(std::span<const LayoutField> fields, ByteSpan host, MutableByteSpan wire);
void ConvertFromWire(std::span<const LayoutField> fields, ByteSpan wire, MutableByteSpan host,
                     uint32_t headValue = 0);

}  // namespace dvrlink

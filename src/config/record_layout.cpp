#include "config/record_layout.h"

namespace dvrlink {
namespace {

/// DvrChannelBlock: 1994 bytes in the current layout, 1550 in the legacy one.
constexpr LayoutField kChannelBlock[] = {
    {0, 0, 4},     {8, 4, 8},        {20, 12, 4},      {28, 16, 8},     {40, 24, 8},
    {48, 32, 256}, {560, 288, 1176}, {1904, 1464, 15}, {1920, 1480, 4}, {1928, 1484, 66},
};

void CopyField(const LayoutField& field, ByteSpan from, MutableByteSpan to) {
    from = Slice(from, 0, field.size);
    CopyBytes(to, field.kind == LayoutField::Text ? TextBytes(FieldText(from)) : from);
}

}  // namespace

void ConvertToWire(std::span<const LayoutField> fields, ByteSpan host, MutableByteSpan wire) {
    for (const LayoutField& field : fields) {
        const ByteSpan from = Slice(host, field.hostOffset);
        const MutableByteSpan to = Slice(wire, field.wireOffset);
        if (field.kind == LayoutField::ChannelBlock) {
            ConvertToWire(kChannelBlock, from, to);
        } else if (field.kind != LayoutField::HeadValue) {
            CopyField(field, from, to);
        }
    }
}

void ConvertFromWire(std::span<const LayoutField> fields, ByteSpan wire, MutableByteSpan host,
                     uint32_t headValue) {
    for (const LayoutField& field : fields) {
        const ByteSpan from = Slice(wire, field.wireOffset);
        const MutableByteSpan to = Slice(host, field.hostOffset);
        if (field.kind == LayoutField::ChannelBlock) {
            ConvertFromWire(kChannelBlock, from, to);
        } else if (field.kind == LayoutField::HeadValue) {
            Store(to, 0, headValue);
        } else if (field.kind != LayoutField::WrittenOnly) {
            CopyField(field, from, to);
        }
    }
}

}  // namespace dvrlink

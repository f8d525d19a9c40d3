#include "config/info_replies.h"

#include <cstddef>

#include "config/record_layout.h"
#include "config/reply_rules.h"
#include "config/table.h"
#include "dvrlink/config.h"
#include "dvrlink/session.h"

namespace dvrlink {
namespace {

/// Turns the wire's record, as the reply holds it, into the host's.
using Conversion = ByteVector (*)(const DvrReply& reply, const DeviceTraits& device);

ByteVector ToDeviceInfo(const DvrReply& reply, const DeviceTraits& device) {
    constexpr LayoutField kVersion = TextAt(0, 64);
    constexpr LayoutField kFields[] = {kVersion,        TextAt(64, 64), TextAt(128, 64), {192, 192, 32},
                                       TextAt(224, 64), {288, 288, 40}, TextAt(332, 64), HeadValueAt(396)};
    // Older firmware does not fill the word at 316; the one at 288 stands in.
    constexpr std::string_view kFirstVersionWithWord316 = "V1.22.R03";
    constexpr LayoutField kStandIn[] = {{316, 288, 4}};

    ByteVector info(sizeof(DvrDeviceInfo));
    ConvertFromWire(kFields, reply.data, info, reply.value);
    if (FieldText(ByteSpan(info).first(kVersion.size)) < kFirstVersionWithWord316) {
        ConvertFromWire(kStandIn, reply.data, info);
    }
    Store(info, offsetof(DvrDeviceInfo, protocolFlag), device.protocolFlag);
    return info;
}

ByteVector WithHeadValue(const DvrReply& reply, const DeviceTraits&) {
    ByteVector record = reply.data;
    Append(record, AsBytes(reply.value));
    return record;
}

constexpr DeviceInfoType kInfoWorkState = 2;
constexpr uint32_t kWorkStateSize = sizeof(DvrWorkState);
constexpr uint32_t kLegacyWorkStateSize = 276;

/// A legacy device sends a flag beside each channel's value, where a current one sends a set of channels.
ByteVector FromLegacyWorkState(const DvrReply& reply, const DeviceTraits&) {
    struct Entry {
        uint8_t flag;
        uint8_t padding[3];
        uint32_t value;
    };
    constexpr size_t kEntryCount = 32;
    constexpr LayoutField kFields[] = {{264, 256, 4}, {272, 260, 4}, {280, 264, 4}, {288, 268, 8}};

    ByteVector state(kWorkStateSize);
    uint32_t flagSet = 0;
    for (size_t i = 0; i < kEntryCount; ++i) {
        const Entry entry = *Load<Entry>(reply.data, i * sizeof(Entry));
        Store(state, i * sizeof(entry.value), entry.value);
        flagSet |= uint32_t{entry.flag} << i;
    }
    Store(state, offsetof(DvrWorkState, channelSets), flagSet);
    ConvertFromWire(kFields, reply.data, state);
    return state;
}

ByteVector ToEntryList(const DvrReply& reply, const DeviceTraits&) {
    constexpr uint32_t kCapacity = 32;
    constexpr size_t kEntrySize = 140;
    constexpr LayoutField kFields[] = {
        TextAt(0, 36), {36, 36, 8}, TextAt(44, 32), TextAt(76, 32), TextAt(108, 32)};

    ByteVector list(reply.data.size());
    const uint32_t count = std::min(*Load<uint32_t>(reply.data), kCapacity);
    Store(list, 0, count);
    for (size_t i = 0; i < count; ++i) {
        const size_t offset = sizeof(count) + i * kEntrySize;
        ConvertFromWire(kFields, Slice(ByteSpan(reply.data), offset), Slice(MutableByteSpan(list), offset));
    }
    return list;
}

struct InfoRow {
    DeviceInfoType type;
    uint32_t wireSize;
    Conversion convert = nullptr;
    uint8_t missingByte = 0;  // stands for each byte that the device did not send
};

constexpr InfoRow kInfoTypes[] = {
    {kInfoDevice, 396, ToDeviceInfo},
    {1, 2500, WithHeadValue},
    {kInfoWorkState, kWorkStateSize},
    {3, 4484, ToEntryList},
    {kInfoOem, 100},
    {kInfoBps, 512},
    {6, 8196},
    {7, 4, nullptr, 0xFF},
    {8, 1280},
    {9, 4, nullptr, 0xFF},
    {10, 64},
    {11, 356},
    {12, 32},
    {13, 64},
};
constexpr InfoRow kLegacyWorkState{kInfoWorkState, kLegacyWorkStateSize, FromLegacyWorkState};

}  // namespace

std::optional<DvrReply> DecodeInfoReply(DeviceInfoType type, ByteSpan body, const DeviceTraits& device) {
    const InfoRow* row = type == kInfoWorkState && device.IsLegacy()
                             ? &kLegacyWorkState
                             : FindRow(kInfoTypes, &InfoRow::type, type);
    if (!row) {
        return std::nullopt;
    }
    DvrReply reply = UnpackOrReject(body, row->wireSize);
    if (reply.data.empty()) {
        return reply;
    }
    std::ranges::fill(Slice(MutableByteSpan(reply.data), ReplyPayload(body).size()), row->missingByte);
    if (row->convert) {
        reply.data = row->convert(reply, device);
    }
    return reply;
}

}  // namespace dvrlink

#include "config/read_replies.h"

#include "config/config_commands.h"
#include "config/config_replies.h"
#include "config/info_replies.h"
#include "config/reply_rules.h"
#include "config/status_replies.h"
#include "config/table.h"
#include "config/text_fields.h"
#include "device/unpack.h"

namespace dvrlink {
namespace {

enum class Shape {
    Record,        // of a fixed size
    Payload,       // whatever follows the head
    WholeBody,     // the reply is not taken to begin with a head
    Value,         // the head's value word
    ValueAndEcho,  // the head's value word, then its sub-type
};

/// A command whose reply does not depend on the sub-type.
struct ReplyRow {
    uint16_t command;
    Shape shape;
    uint32_t size = 0;
};

constexpr ReplyRow kReplies[] = {
    {kCmdPtz, Shape::ValueAndEcho},
    {kCmdGetClock, Shape::Record, 32},
    {kCmdStorage, Shape::Record, 24},
    {kCmdGetRights, Shape::Payload},
    {kCmdGetUsers, Shape::Payload},
    {kCmdGetGroups, Shape::Payload},
    {1525, Shape::Record, 200},
    {1538, Shape::WholeBody},
    {1542, Shape::WholeBody},
    {1544, Shape::WholeBody},
    {1546, Shape::WholeBody},
    {1548, Shape::WholeBody},
    {kCmdSerialRead, Shape::Payload},
    {kCmdSerialWrite, Shape::Payload},
    {kCmdSerialReadType1, Shape::Payload},
    {kCmdSerialWriteType1, Shape::Payload},
    {1590, Shape::Payload},
    {kCmdGetMusic, Shape::Record, 1024},
    {2022, Shape::Value},
    {2024, Shape::WholeBody},
    {kCmdJson, Shape::Payload},
};

DvrReply DecodeHeadWords(ByteSpan body, bool withEcho) {
    DvrReply reply = DecodeHead(body);
    if (const auto head = Load<DvrReplyHead>(body)) {
        Append(reply.data, AsBytes(head->value));
        if (withEcho) {
            Append(reply.data, AsBytes(head->subType));
        }
    }
    return reply;
}

std::optional<DvrReply> DecodeByShape(const ReplyRow& row, ByteSpan body) {
    switch (row.shape) {
    case Shape::Record:
        return UnpackReply(body, row.size);
    case Shape::Payload:
        return DecodePayload(body);
    case Shape::WholeBody:
        return DvrReply{.data = ToVector(body)};
    case Shape::Value:
    case Shape::ValueAndEcho:
        return DecodeHeadWords(body, row.shape == Shape::ValueAndEcho);
    }
    return std::nullopt;
}

/// A device that refuses to give its titles leaves the host with CAM01 to CAM64.
DvrReply DecodeTitles(ByteSpan body, const DeviceTraits& device) {
    DvrReply reply = UnpackOrReject(body, (device.IsLegacy() ? kLegacyTitleCount : kTitleCount) * kTitleSize);
    reply.data.resize(kTitleCount * kTitleSize);
    if (reply.status == kStatusSuccess) {
        ConvertTextsFromUtf8(ChannelTitles(kTitleCount), reply.data);
        return reply;
    }
    for (size_t number = 1; number <= kTitleCount; ++number) {
        SetFieldText(Slice(MutableByteSpan(reply.data), (number - 1) * kTitleSize, kTitleSize),
                     NumberedName("CAM", number));
    }
    return reply;
}

}  // namespace

std::optional<DvrReply> DecodeReadReply(const ConfigTarget& target, ByteSpan body,
                                        const DeviceTraits& device) {
    switch (target.command) {
    case kCmdGetInfo:
        return DecodeInfoReply(target.subType, body, device);
    case kCmdGetConfig:
        return DecodeConfigReply(target, body, device);
    case kCmdGetTitles:
        return DecodeTitles(body, device);
    case kCmdSetting:
        return DecodeSettingReply(target.subType, body);
    case kCmdGetStatus:
        return DecodeStatusReply(target.subType, body);
    default:
        const ReplyRow* row = FindRow(kReplies, &ReplyRow::command, target.command);
        return row ? DecodeByShape(*row, body) : std::nullopt;
    }
}

}  // namespace dvrlink

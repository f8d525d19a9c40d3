#include "config/request_builder.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "config/config_bodies.h"
#include "config/config_commands.h"
#include "config/table.h"
#include "config/text_fields.h"
#include "config/user_records.h"

namespace dvrlink {
namespace {

enum class Body {
    Fixed,            // the first `size` bytes of the data
    Whole,            // the data, whatever its length
    Raw,              // the same without a sub-header
    TwoSizes,         // the data, which has one of two sizes
    Text,             // the data as a text, with one more byte for its terminator
    Titles,           // the titles of the camera channels
    ChannelInText,    // zeros; the data spells the channel
    ChannelAsSubType  // none; the channel travels in the sub-type word
};

constexpr uint32_t kAnySubType = std::numeric_limits<uint32_t>::max();
constexpr bool kWithChannel = true;

struct RequestRow {
    uint16_t command;
    uint32_t subType;
    Body body;
    uint32_t size = 0;
    bool withChannel = false;  // the sub-header names the channel; otherwise it says 0
};

constexpr RequestRow kRequests[] = {
    {1010, kAnySubType, Body::Raw},
    {kCmdSetTitles, kAnySubType, Body::Titles, 0, kWithChannel},
    {kCmdSetting, 0, Body::TwoSizes},
    {kCmdSetting, 1, Body::Text},
    {kCmdSetting, 2, Body::Fixed, 0},
    {kCmdSetting, 3, Body::Fixed, 36},
    {kCmdSetting, 4, Body::Whole},
    {kCmdSetting, 5, Body::Fixed, 96},
    {kCmdSetting, 6, Body::Fixed, 176, kWithChannel},
    {kCmdSetting, 7, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 8, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 9, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 10, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 11, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 12, Body::Fixed, 124, kWithChannel},
    {kCmdSetting, 13, Body::Fixed, 256, kWithChannel},
    {kCmdSetting, 14, Body::Fixed, 96, kWithChannel},
    {kCmdSetting, 15, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 16, Body::Fixed, 16, kWithChannel},
    {kCmdSetting, 18, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 19, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 20, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 21, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 22, Body::Fixed, 224, kWithChannel},
    {kCmdSetting, 23, Body::Fixed, 64, kWithChannel},
    {kCmdSetting, 24, Body::Fixed, 744, kWithChannel},
    {kCmdSetting, 25, Body::Whole, 0, kWithChannel},
    {kCmdSetting, 26, Body::ChannelInText},
    {kCmdSetting, 27, Body::Whole, 0, kWithChannel},
    {kCmdControl, 0, Body::Fixed, 4},
    {kCmdControl, 1, Body::Fixed, 40},
    {kCmdControl, 3, Body::Fixed, 16},
    {kCmdControl, 7, Body::Fixed, 4},
    {kCmdControl, 11, Body::Fixed, 32},
    {kCmdControl, 19, Body::Fixed, 0},
    {kCmdStorage, kAnySubType, Body::Fixed, 24},
    {kCmdNetAlarm, kAnySubType, Body::Fixed, 8},
    {1540, kAnySubType, Body::Raw},
    {kCmdClickKey, kAnySubType, Body::Fixed, 8},
    {kCmdClickMouse, kAnySubType, Body::Fixed, 12},
    {1590, kAnySubType, Body::Fixed, 32},
    {kCmd1632, kAnySubType, Body::Fixed, 0},
    {2020, kAnySubType, Body::Raw},
    {2022, kAnySubType, Body::ChannelAsSubType},
    {2024, kAnySubType, Body::Fixed, 188},
};

std::optional<ByteVector> FirstBytes(ByteSpan data, size_t size) {
    return data.size() >= size ? std::optional(ToVector(data.first(size))) : std::nullopt;
}

std::optional<ByteVector> BuildTitles(ByteSpan data, const DeviceTraits& device) {
    const uint32_t count = device.IsLegacy() ? kLegacyTitleCount : kTitleCount;
    std::optional<ByteVector> titles = FirstBytes(data, count * kTitleSize);
    const bool built =
        titles && ConvertTextsToUtf8(ChannelTitles(std::min(count, device.channelTotal)), *titles);
    return built ? titles : std::nullopt;
}

std::optional<ByteVector> BuildBody(const RequestRow& row, ByteSpan data, const DeviceTraits& device) {
    constexpr size_t kShorterSize = 524;
    constexpr size_t kLongerSize = 540;

    switch (row.body) {
    case Body::Fixed:
    case Body::ChannelAsSubType:
        return FirstBytes(data, row.size);
    case Body::Whole:
    case Body::Raw:
        return ToVector(data);
    case Body::TwoSizes:
        return data.size() == kShorterSize || data.size() == kLongerSize ? std::optional(ToVector(data))
                                                                         : std::nullopt;
    case Body::Text: {
        ByteVector text(data.size() + 1);
        SetFieldText(text, FieldText(data));
        return text;
    }
    case Body::Titles:
        return BuildTitles(data, device);
    case Body::ChannelInText:
        return ByteVector(data.size());
    }
    return std::nullopt;
}

/// The number that a text begins with; 0 when there is no text at all.
std::optional<int32_t> ParseChannel(ByteSpan data) {
    const std::string text(FieldText(data));
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    const bool valid = data.empty() || (end != text.c_str() && std::in_range<int32_t>(number));
    return valid ? std::optional(static_cast<int32_t>(number)) : std::nullopt;
}

std::optional<ConfigRequest> Address(const RequestRow& row, const ConfigTarget& target, ByteSpan data,
                                     ByteVector body) {
    switch (row.body) {
    case Body::Raw:
        return ConfigRequest{.body = std::move(body)};
    case Body::ChannelAsSubType:
        return SubTypedRequest(static_cast<uint32_t>(target.channel), 0, std::move(body));
    case Body::ChannelInText: {
        const std::optional<int32_t> channel = ParseChannel(data);
        return channel ? std::optional(SubTypedRequest(target.subType, *channel, std::move(body)))
                       : std::nullopt;
    }
    default:
        return SubTypedRequest(target.subType, row.withChannel ? target.channel : 0, std::move(body));
    }
}

}  // namespace

std::optional<ConfigRequest> BuildConfigRequest(const ConfigTarget& target, ByteSpan data,
                                                const DeviceTraits& device) {
    if (target.command == kCmdSetConfig) {
        return BuildConfigWrite(target, data, device);
    }
    const RequestRow* row = FindRow(kRequests, [&](const RequestRow& candidate) {
        return candidate.command == target.command &&
               (candidate.subType == target.subType || candidate.subType == kAnySubType);
    });
    std::optional<ByteVector> body =
        row ? BuildBody(*row, data, device) : BuildUserBody(target.command, data, device);
    if (!body) {
        return std::nullopt;
    }
    return row ? Address(*row, target, data, std::move(*body))
               : SubTypedRequest(target.subType, 0, std::move(*body));
}

}  // namespace dvrlink

#include "sdk/lan/ddns_messages.h"

#include <charconv>
#include <string>

namespace dvrlink {
namespace {

constexpr size_t kHeaderSize = 16;
constexpr size_t kResultOffset = 12;
constexpr size_t kLongestRequest = 1024;

constexpr uint32_t kRequestKind = 201;
constexpr uint32_t kQueryByDeviceId = 1042;
constexpr uint32_t kQueryByUserName = 1044;

// Servers know the declaration with GB2312 quotation marks, and the user name's tags with their space.
constexpr std::string_view kMessageStart =
    "<?xml version=\xA1\xB0"
    "1.0\xA1\xB1 encoding=\xA1\xB0"
    "utf-8\xA1\xB1?>\r\n<DeviceMessage>\r\n";
constexpr std::string_view kMessageEnd = "</DeviceMessage>";
constexpr std::string_view kDeviceStart = "<Device>";
constexpr std::string_view kDeviceEnd = "</Device>";

void AppendBigEndian(ByteVector& bytes, uint32_t word) {
    for (const int shift : {24, 16, 8, 0}) {
        bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
}

bool IsAccepted(ByteSpan reply) {
    return Load<uint32_t>(reply, kResultOffset).value_or(0) != 0;
}

std::string_view ReplyText(ByteSpan reply) {
    return FieldText(Slice(reply, kHeaderSize));
}

/// Empty unless both of the element's tags are there.
std::string_view ElementValue(std::string_view text, const std::string& name) {
    const std::string opening = "<" + name + ">";
    const size_t start = text.find(opening);
    const size_t end = text.find("</" + name + ">", start);
    if (end == std::string_view::npos) {
        return {};
    }
    return text.substr(start + opening.size(), end - start - opening.size());
}

template <size_t Size>
void ReadValue(char (&field)[Size], std::string_view value) {
    SetFieldText(AsMutableBytes(field), value.substr(0, Size - 1));
}

void ReadValue(uint32_t& field, std::string_view value) {
    std::from_chars(value.data(), value.data() + value.size(), field);
}

DdnsDeviceRecord ParseDevice(std::string_view element) {
    DdnsDeviceRecord device{};
    ReadValue(device.DeviceID, ElementValue(element, "DeviceID"));
    ReadValue(device.DeviceIP, ElementValue(element, "DeviceIP"));
    ReadValue(device.WebPort, ElementValue(element, "WebPort"));
    ReadValue(device.MediaPort, ElementValue(element, "MediaPort"));
    ReadValue(device.MobilePort, ElementValue(element, "MobilePort"));
    ReadValue(device.UPNPWebPort, ElementValue(element, "UPNPWebPort"));
    ReadValue(device.UPNPMediaPort, ElementValue(element, "UPNPMediaPort"));
    ReadValue(device.UPNPMobilePort, ElementValue(element, "UPNPMobilePort"));
    ReadValue(device.UserName, ElementValue(element, "UserName"));
    ReadValue(device.Password, ElementValue(element, "Password"));
    return device;
}

std::string_view UpTo(std::string_view text, std::string_view tag) {
    return text.substr(0, text.find(tag));
}

}  // namespace

std::optional<ByteVector> BuildDdnsRequest(bool byUserName, std::string_view name) {
    const std::string tag = byUserName ? "UserName " : "DeviceID";
    std::string text(kMessageStart);
    text.append("<" + tag + ">").append(name).append("</" + tag + ">\r\n").append(kMessageEnd).append("\r\n");
    if (kHeaderSize + text.size() > kLongestRequest) {
        return std::nullopt;
    }
    ByteVector request;
    AppendBigEndian(request, kRequestKind);
    AppendBigEndian(request, byUserName ? kQueryByUserName : kQueryByDeviceId);
    AppendBigEndian(request, static_cast<uint32_t>(text.size()));
    AppendBigEndian(request, 0);
    Append(request, TextBytes(text));
    return request;
}

bool IsDdnsReplyComplete(ByteSpan reply) {
    return reply.size() >= kHeaderSize &&
           (!IsAccepted(reply) || ReplyText(reply).find(kMessageEnd) != std::string_view::npos);
}

std::optional<std::vector<DdnsDeviceRecord>> ParseDdnsReply(ByteSpan reply) {
    if (!IsAccepted(reply)) {
        return std::nullopt;
    }
    std::vector<DdnsDeviceRecord> devices;
    std::string_view text = UpTo(ReplyText(reply), kMessageEnd);
    for (size_t start = 0; (start = text.find(kDeviceStart)) != std::string_view::npos;) {
        text.remove_prefix(start + kDeviceStart.size());
        // An element that was never closed ends where the next one starts.
        devices.push_back(ParseDevice(UpTo(UpTo(text, kDeviceStart), kDeviceEnd)));
    }
    return devices;
}

}  // namespace dvrlink

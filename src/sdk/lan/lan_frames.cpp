#include "sdk/lan/lan_frames.h"

#include <string>

#include "foundation/crypto/base64.h"
#include "foundation/crypto/des.h"
#include "foundation/crypto/md5.h"
#include "foundation/net/frame.h"
#include "foundation/os/text.h"

namespace dvrlink {
namespace {

constexpr uint8_t kNormalMark = 'X';
constexpr uint8_t kFactoryMark = 'Z';

constexpr uint32_t kHeaderFlagBit = 0x10000;

/// Where the text's field ends is known only to the device, so the bytes after its terminator are kept. A
/// text that outgrows the record's start loses whole characters, since half of one would spoil it on the
/// device.
void ConvertLeadingText(MutableByteSpan bytes) {
    const std::string_view text = FieldText(bytes);
    const std::string utf8 = AnsiToUtf8(text);
    if (utf8 != text) {
        const size_t length = CopyBytes(bytes, TextBytes(Utf8Prefix(utf8, bytes.size() - 1)));
        bytes[length] = 0;
    }
}

std::optional<DvrCmdHead> ReplyHeader(ByteSpan frame, uint16_t command) {
    const auto head = Load<DvrCmdHead>(frame);
    return head && head->start == kFrameStartByte && head->command == ReplyTo(command) ? head : std::nullopt;
}

template <Record T>
std::optional<T> WholeBody(ByteSpan frame) {
    const ByteSpan body = FrameBody(frame);
    return body.size() == sizeof(T) ? Load<T>(body) : std::nullopt;
}

}  // namespace

ByteVector BuildSearchRequest(bool factoryMode) {
    return PackCmdFrame({.mark2 = factoryMode ? kFactoryMark : kNormalMark, .command = kLanSearchCommand});
}

ByteVector BuildNetConfigRequest(LanNetConfig& config) {
    const bool flagged = (config.word & kHeaderFlagBit) != 0;
    if (flagged) {
        config.word &= kHeaderFlagBit - 1;
    }
    LanNetConfig body = config;
    ConvertLeadingText(body.head);
    return PackCmdFrame({.mark2 = kNormalMark, .camera = flagged, .command = kLanNetConfigCommand}, {},
                        AsBytes(body));
}

Result<ByteVector> BuildInitDevRequest(LanInitDevParam settings, std::string_view keyText) {
    const MutableByteSpan field = AsMutableBytes(settings.password);
    const std::string cipherText =
        Base64Encode(DesEncrypt(TextBytes(FieldText(field)), TextBytes(MD5Encrypt(keyText))));
    if (cipherText.size() >= field.size()) {
        return Failure{NET_SDK_PARAMETER_ERROR};
    }
    // Under a guessed key the device would take a password that nobody knows.
    if (keyText.empty()) {
        return Failure{NET_SDK_NOT_SUPPORT};
    }
    SetFieldText(field, cipherText);
    return PackCmdFrame({.flag = 1, .mark2 = kNormalMark, .command = kLanInitDevCommand}, {},
                        AsBytes(settings));
}

std::optional<SearchReply> ParseSearchReply(ByteSpan frame) {
    const auto head = ReplyHeader(frame, kLanSearchCommand);
    if (!head || (head->mark2 != kNormalMark && head->mark2 != kFactoryMark)) {
        return std::nullopt;
    }
    const auto record = WholeBody<LanDeviceRecord>(frame);
    return record ? SearchReply{*record, true} : SearchReply{};
}

std::optional<SdkErrorCode> ParseSetupReply(ByteSpan frame, uint16_t command) {
    if (!ReplyHeader(frame, command)) {
        return std::nullopt;
    }
    // A reply in any other form is a bare acknowledgement.
    return JudgeStatus(WholeBody<DvrReplyHead>(frame).value_or(DvrReplyHead{}).status);
}

}  // namespace dvrlink

#include "sdk/control/dev_control.h"

namespace dvrlink {
namespace {

constexpr uint32_t kRequestWaitMs = 2000;
constexpr uint32_t kSerialWriteWaitMs = 5000;

template <Record T>
std::optional<DvrReply> DecodeRecord(ByteSpan body) {
    return body.size() < sizeof(DvrReplyHead) ? DvrReply::Malformed() : UnpackReply(body, sizeof(T));
}

}  // namespace

SdkErrorCode CDevControl::MakeKeyFrame(CDvrDevice& device, uint32_t camera, uint32_t streamKind) {
    const auto send = [=](const RequestTarget& to) { return SendKeyFrameRequest(to, camera, streamKind); };
    return SendAndWait(device, ControlChanParam{.send = send}, kRequestWaitMs).Error();
}

SdkErrorCode CDevControl::SerialWrite(CDvrDevice& device, uint32_t serialType, ByteSpan data) {
    const auto send = [=](const RequestTarget& to) { return SendSerialData(to, serialType, data); };
    return SendAndWait(device, ControlChanParam{.send = send}, kSerialWriteWaitMs).Error();
}

SdkErrorCode CDevControl::SerialRead(CDvrDevice& device, uint32_t serialType, MutableByteSpan buffer,
                                     uint32_t& length) {
    const auto send = [=](const RequestTarget& to) {
        return SendSerialControl(to, serialType, static_cast<uint32_t>(buffer.size()));
    };
    const auto reply =
        SendAndWait(device, ControlChanParam{.send = send, .decode = DecodePayload}, kRequestWaitMs);
    if (!reply) {
        return reply.Error();
    }
    if (reply->data.size() > buffer.size()) {
        length = 0;
        return NET_SDK_DATA_ERROR;
    }
    length = static_cast<uint32_t>(CopyBytes(buffer, reply->data));
    return NET_SDK_NOERROR;
}

SdkErrorCode CDevControl::GetMusicConfig(CDvrDevice& device, MutableByteSpan buffer, uint32_t& length) {
    const ControlChanParam request{.send = SendGetMusicConfig, .decode = DecodeRecord<DvrMusicConfig>};
    const auto reply = SendAndWait(device, request, kRequestWaitMs);
    if (!reply) {
        return reply.Error();
    }
    if (reply->data.size() > buffer.size()) {
        return NET_SDK_BUFFER_TOO_SMALL;
    }
    length = static_cast<uint32_t>(CopyBytes(buffer, reply->data));
    return NET_SDK_NOERROR;
}

SdkErrorCode CDevControl::SetMusicConfig(CDvrDevice& device, uint32_t subType,
                                         const DvrMusicSetting& setting) {
    const auto send = [&](const RequestTarget& to) {
        return SendSetMusicConfig(to, subType, AsBytes(setting));
    };
    return SendAndWait(device, ControlChanParam{.send = send}, kRequestWaitMs).Error();
}

SdkErrorCode CDevControl::CheckUpgradeFromServer(CDvrDevice& device, DvrServerUpgrade* upgrade,
                                                 uint32_t timeoutMs) {
    const ControlChanParam request{.send = SendCheckServerUpgrade,
                                   .decode = DecodeRecord<DvrServerUpgrade>,
                                   .notSentError = NET_SDK_FAILED};
    const auto reply = SendAndWait(device, request, timeoutMs);
    if (reply && upgrade) {
        CopyBytes(upgrade->bytes, reply->data);
    }
    return reply.Error();
}

}  // namespace dvrlink

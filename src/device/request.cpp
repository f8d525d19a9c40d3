#include "device/request.h"

#include "device/device.h"

namespace dvrlink {
namespace {

constexpr uint32_t kNoStatus = 0xFFFFFFFF;

Result<DvrReply> Transact(CDvrDevice& device, const RequestRoute& route, const RequestSender& send,
                          const ReplyDecoder& decode, uint32_t timeoutMs, SdkErrorCode notSentError,
                          Cancellation* cancel = nullptr) {
    const Owned channel(MakeRef<CDvrRequestChannel>(device, route, decode));
    if (!device.SendRequest(send, channel.Share())) {
        return Failure{notSentError};
    }
    Cancellation never;
    const Cancellation::Scope endWait(cancel ? *cancel : never, [&] { channel->Close(); });
    auto reply = channel->Wait(timeoutMs);
    if (!reply) {
        return Failure{NET_SDK_TIMEOUT};
    }
    if (reply->malformed || (route.type == DVR_CHANNEL_SEARCH && reply->status == kNoStatus)) {
        return Failure{NET_SDK_DATA_ERROR};
    }
    if (reply->status != kStatusSuccess) {
        return Failure{TranslateDeviceError(reply->status)};
    }
    return std::move(*reply);
}

}  // namespace

Result<DvrReply> SendAndWait(CDvrDevice& device, const ControlChanParam& request, uint32_t timeoutMs) {
    const RequestRoute route{
        .type = DVR_CHANNEL_CONTROL, .snapshot = request.snapshot, .endsStream = request.endsStream};
    return Transact(device, route, request.send, request.decode, timeoutMs, request.notSentError,
                    request.cancel);
}

Result<DvrReply> SendAndWait(CDvrDevice& device, const SearchChanParam& request, uint32_t timeoutMs) {
    return Transact(device, {.type = DVR_CHANNEL_SEARCH, .searchKind = request.kind}, request.send,
                    request.decode, timeoutMs, NET_SDK_OPEN_CHANNEL_ERROR);
}

Result<DvrReply> SendAndWait(CDvrDevice& device, const ConfigChanParam& request, uint32_t timeoutMs) {
    return Transact(device, {.type = DVR_CHANNEL_CONFIG}, request.send, DecodeHead, timeoutMs,
                    NET_SDK_OPEN_CHANNEL_ERROR);
}

SdkErrorCode SendWithoutWaiting(CDvrDevice& device, const RequestSender& send) {
    return device.SendRequest(send, nullptr) ? NET_SDK_NOERROR : NET_SDK_OPEN_CHANNEL_ERROR;
}

}  // namespace dvrlink

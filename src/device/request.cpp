#include "device/request.h"

#include "device/device.h"

namespace dvrlink {
namespace {

constexpr uint32_t kNoStatus = 0xFFFFFFFF;

Result<DvrReply> Transact(CDvrDevice& device, const RequestRoute& route, const RequestSender& send,
                          const ReplyDecoder& decode, uint32_t timeoutMs, SdkErrorCode notSentError,
                          Cancellation* cancel = nullptr) {
    const Owned channel(MakeRef<CDvrRequestChannel>(device, route, decode));
    if (!device.SendRequest(route, send, channel.Share())) {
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

RequestRoute RouteOf(const ControlChanParam& request) {
    return {.type = DVR_CHANNEL_CONTROL, .snapshot = request.snapshot, .endsStream = request.endsStream};
}

RequestRoute RouteOf(const SearchChanParam& request) {
    return {.type = DVR_CHANNEL_SEARCH, .searchKind = request.kind};
}

SdkErrorCode Post(CDvrDevice& device, const RequestRoute& route, const RequestSender& send) {
    return device.SendRequest(route, send, nullptr) ? NET_SDK_NOERROR : NET_SDK_OPEN_CHANNEL_ERROR;
}

}  // namespace

Result<DvrReply> SendAndWait(CDvrDevice& device, const ControlChanParam& request, uint32_t timeoutMs) {
    return Transact(device, RouteOf(request), request.send, request.decode, timeoutMs, request.notSentError,
                    request.cancel);
}

Result<DvrReply> SendAndWait(CDvrDevice& device, const SearchChanParam& request, uint32_t timeoutMs) {
    return Transact(device, RouteOf(request), request.send, request.decode, timeoutMs,
                    NET_SDK_OPEN_CHANNEL_ERROR);
}

Result<DvrReply> SendAndWait(CDvrDevice& device, const ConfigChanParam& request, uint32_t timeoutMs) {
    return Transact(device, {.type = DVR_CHANNEL_CONFIG}, request.send, DecodeHead, timeoutMs,
                    NET_SDK_OPEN_CHANNEL_ERROR);
}

SdkErrorCode SendWithoutWaiting(CDvrDevice& device, const ControlChanParam& request) {
    return Post(device, RouteOf(request), request.send);
}

SdkErrorCode SendWithoutWaiting(CDvrDevice& device, const SearchChanParam& request) {
    return Post(device, RouteOf(request), request.send);
}

}  // namespace dvrlink

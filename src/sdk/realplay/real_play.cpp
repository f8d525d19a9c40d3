#include "sdk/realplay/real_play.h"

namespace dvrlink {

Result<DvrHandle> CRealPlay::RealPlay(CDvrDevice& device, const LiveStream& stream, uint32_t waitMs) {
    return views_.Open(device, MakeRef<CLiveView>(stream, waitMs), stream.camera);
}

SdkErrorCode CRealPlay::StopRealPlay(DvrHandle play) {
    return views_.Stop(play) ? NET_SDK_NOERROR : NET_SDK_INVALID_HANDLE;
}

SdkErrorCode CRealPlay::PauseRealPlay(DvrHandle play, bool pause) {
    SdkErrorCode result = NET_SDK_INVALID_HANDLE;
    // Sent during the visit, or it could follow the stop and pause the camera channel's next stream.
    views_.Visit(play, [&](CLiveView&, CDvrMediaChannel& channel) {
        result = channel.Pause(pause) ? NET_SDK_NOERROR : NET_SDK_CLOSE_CHANNEL_ERROR;
    });
    return result;
}

SdkErrorCode CRealPlay::PTZControl(CDvrDevice& device, const PtzRequest& request) {
    const auto send = [&](const RequestTarget& to) { return SendPtzRequest(to, request); };
    return SendWithoutWaiting(device, ControlChanParam{.send = send});
}

Result<DvrHandle> CRealPlay::FaceDetectMsg(CDvrDevice& device, HostCallback<FaceMsgCallBack> callback) {
    return faces_.Open(device, MakeRef<CFaceStream>(callback));
}

SdkErrorCode CRealPlay::StopFaceMsg(DvrHandle face) {
    return faces_.Stop(face) ? NET_SDK_NOERROR : NET_SDK_OPERATION_ERROR;
}

void CRealPlay::CloseDevice(const CDvrDevice& device) {
    views_.CloseAllOf(device);
    faces_.CloseAllOf(device);
}

Ref<CLiveView> CRealPlay::FindView(DvrHandle play) {
    Ref<CLiveView> found;
    views_.Visit(play, [&](CLiveView& view, CDvrMediaChannel&) { found = Ref(&view); });
    return found;
}

}  // namespace dvrlink

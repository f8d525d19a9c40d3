#pragma once

#include "sdk/realplay/face_stream.h"
#include "sdk/realplay/live_view.h"
#include "sdk/stream_table.h"

namespace dvrlink {

/// The live-view service: live streams, PTZ commands and face messages. Any thread may enter; the tables
/// have the locks. An unknown play handle is NET_SDK_INVALID_HANDLE.
class CRealPlay {
public:
    Result<DvrHandle> RealPlay(CDvrDevice& device, const LiveStream& stream, uint32_t waitMs);
    SdkErrorCode StopRealPlay(DvrHandle play);
    SdkErrorCode PauseRealPlay(DvrHandle play, bool pause);

    /// Both take a RealDataCallBack or a RealDataCallBackEx.
    template <typename Function>
    SdkErrorCode SetRealDataCallBack(DvrHandle play, HostCallback<Function> callback) {
        const auto add = [&](CLiveView& view, CDvrMediaChannel&) { view.AddCallback(callback); };
        return views_.Visit(play, add) ? NET_SDK_NOERROR : NET_SDK_INVALID_HANDLE;
    }
    template <typename Function>
    SdkErrorCode DelRealDataCallBack(DvrHandle play, HostCallback<Function> callback) {
        const Ref<CLiveView> view = FindView(play);
        if (!view) {
            return NET_SDK_INVALID_HANDLE;
        }
        view->RemoveCallback(callback);
        return NET_SDK_NOERROR;
    }

    static SdkErrorCode PTZControl(CDvrDevice& device, const PtzRequest& request);

    Result<DvrHandle> FaceDetectMsg(CDvrDevice& device, HostCallback<FaceMsgCallBack> callback);
    SdkErrorCode StopFaceMsg(DvrHandle face);

    /// Closes the device's views, whatever shares and callbacks they have, and its face stream.
    void CloseDevice(const CDvrDevice& device);

private:
    Ref<CLiveView> FindView(DvrHandle play);

    StreamTable<CLiveView> views_;
    StreamTable<CFaceStream> faces_;
};

}  // namespace dvrlink

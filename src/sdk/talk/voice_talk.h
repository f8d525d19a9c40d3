#pragma once

#include "sdk/stream_table.h"
#include "sdk/talk/talk_session.h"

namespace dvrlink {

/// The voice-talk service: at most one talk for each device. Any thread may enter; the table has the lock.
class CVoiceTalk {
public:
    Result<DvrHandle> StartVoiceCom(CDvrDevice& device, const TalkSettings& settings,
                                    HostCallback<VoiceDataCallBack> callback);
    /// NET_SDK_FAILED for an unknown handle or no audio, NET_SDK_SEND_ERROR when it did not go out.
    SdkErrorCode SendData(DvrHandle talk, ByteSpan audio);
    /// NET_SDK_FAILED for an unknown handle.
    SdkErrorCode StopVoiceCom(DvrHandle talk);
    void CloseDevice(const CDvrDevice& device) { talks_.CloseAllOf(device); }

private:
    StreamTable<CTalkSession> talks_;
};

}  // namespace dvrlink

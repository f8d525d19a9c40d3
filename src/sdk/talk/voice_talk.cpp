#include "sdk/talk/voice_talk.h"

namespace dvrlink {

Result<DvrHandle> CVoiceTalk::StartVoiceCom(CDvrDevice& device, const TalkSettings& settings,
                                            HostCallback<VoiceDataCallBack> callback) {
    return talks_.Open(device, MakeRef<CTalkSession>(settings, callback));
}

SdkErrorCode CVoiceTalk::SendData(DvrHandle talk, ByteSpan audio) {
    Ref<CDvrTalkChannel> found;
    talks_.Visit(talk, [&](CTalkSession&, CDvrTalkChannel& channel) { found = Ref(&channel); });
    if (!found || audio.empty()) {
        return NET_SDK_FAILED;
    }
    return found->SendData(audio) ? NET_SDK_NOERROR : NET_SDK_SEND_ERROR;
}

SdkErrorCode CVoiceTalk::StopVoiceCom(DvrHandle talk) {
    return talks_.Stop(talk) ? NET_SDK_NOERROR : NET_SDK_FAILED;
}

}  // namespace dvrlink

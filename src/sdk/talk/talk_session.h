#pragma once

#include "device/talk_channel.h"
#include "dvrlink/talk.h"
#include "foundation/os/result.h"
#include "sdk/host_callback.h"

namespace dvrlink {

/// One talk with a device: a StreamTable session. It never changes.
class CTalkSession final : public MirelTools::IReferable {
public:
    using Channel = CDvrTalkChannel;

    CTalkSession(TalkSettings settings, HostCallback<VoiceDataCallBack> callback)
        : settings_(std::move(settings)), callback_(callback) {}

    Result<Owned<Channel>> Connect(CDvrDevice& device);
    SdkErrorCode Start(CDvrDevice& device);
    /// A second talk is refused without a code.
    Result<DvrHandle> Share(const CTalkSession& /*wanted*/) { return Failure{NET_SDK_NOERROR}; }
    bool Unshare() { return true; }

private:
    void OnTalkData(ByteSpan audio) const;

    const TalkSettings settings_;
    const HostCallback<VoiceDataCallBack> callback_;
};

}  // namespace dvrlink

#pragma once

#include "device/face_channel.h"
#include "dvrlink/live.h"
#include "foundation/os/result.h"
#include "sdk/host_callback.h"

namespace dvrlink {

/// A device's face messages on their way to one callback: a StreamTable session. It never changes.
class CFaceStream final : public MirelTools::IReferable {
public:
    using Channel = CDvrFaceChannel;

    explicit CFaceStream(HostCallback<FaceMsgCallBack> callback) : callback_(callback) {}

    Result<Owned<Channel>> Connect(CDvrDevice& device);
    SdkErrorCode Start(CDvrDevice& device);
    /// A device runs one face stream, and a second open must not leave an earlier call's code behind.
    Result<DvrHandle> Share(const CFaceStream& /*wanted*/) { return Failure{NET_SDK_OPEN_CHANNEL_ERROR}; }
    bool Unshare() { return true; }

private:
    void OnFaceData(ByteSpan message, uint32_t camera) const;

    const HostCallback<FaceMsgCallBack> callback_;
};

}  // namespace dvrlink

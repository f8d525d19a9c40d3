#pragma once

#include <atomic>

#include "device/media_channel.h"
#include "dvrlink/media.h"
#include "foundation/os/result.h"
#include "sdk/realplay/callback_list.h"
#include "sdk/record/frame_reader.h"

namespace dvrlink {

/// One live stream, shared by everyone who opened it, and the host's callbacks on it: a StreamTable session.
///
/// The table's lock guards the share count, and the channel's lock the reader.
class CLiveView final : public MirelTools::IReferable {
public:
    using Channel = CDvrMediaChannel;

    /// The wait applies to the bind and to the start; 0 means 5000 ms.
    CLiveView(const LiveStream& stream, uint32_t waitMs);

    Result<Owned<Channel>> Connect(CDvrDevice& device);
    SdkErrorCode Start(CDvrDevice& device);
    /// Fails for another stream kind: a camera channel carries one stream at a time.
    Result<DvrHandle> Share(const CLiveView& wanted);
    /// A view that still has callbacks outlives its last stop.
    bool Unshare();

    void AddCallback(HostCallback<RealDataCallBack> callback) { rawCallbacks_.Add(callback); }
    void AddCallback(HostCallback<RealDataCallBackEx> callback);
    /// The user pointer is not compared.
    void RemoveCallback(HostCallback<RealDataCallBack> callback);
    void RemoveCallback(HostCallback<RealDataCallBackEx> callback);

private:
    void OnLiveData(ByteSpan block);

    const LiveStream stream_;
    const uint32_t waitMs_;
    uint32_t shareCount_ = 1;
    CallbackList<RealDataCallBack> rawCallbacks_;
    CallbackList<RealDataCallBackEx> frameCallbacks_;
    // Never cleared: after a gap the reader would complete its unfinished frame with the wrong bytes.
    std::atomic<bool> parsesFrames_ = false;
    QuendleReader reader_;
};

}  // namespace dvrlink

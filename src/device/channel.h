#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "foundation/net/frame.h"
#include "foundation/os/mutex.h"
#include "foundation/os/referable.h"

namespace dvrlink {

class CDvrDevice;

enum DvrChannelType : uint32_t {
    DVR_CHANNEL_MEDIA = 1,
    DVR_CHANNEL_SEARCH = 2,
    DVR_CHANNEL_DOWNLOAD = 3,
    DVR_CHANNEL_UPGRADE = 4,  // also front-end upgrades and music files: a device runs one transfer
    DVR_CHANNEL_ALARM = 6,
    DVR_CHANNEL_CONTROL = 7,
    DVR_CHANNEL_CONFIG = 8,
    DVR_CHANNEL_TALK = 11,
    DVR_CHANNEL_PLAYBACK = 19,
    DVR_CHANNEL_FACE = 20,
    DVR_CHANNEL_ALARM_DATA = 22,
};

/// Takes a channel's data on a delivery thread. The bytes are valid only during the call.
using ChannelDataCallback = std::function<void(ByteSpan data)>;

/// One thing that is open on a device: a stream, a subscription, a transfer or a single request.
///
/// `lock_` is held around every callback and taken by Close, so once Close has returned no callback runs,
/// unless Close was called from inside it. The callbacks themselves live as long as the channel: one that
/// holds a reference to the channel's owner makes a cycle, which the owner breaks by dropping the channel.
class CDvrChannel : public MirelTools::IReferable {
public:
    /// For the dispatcher: a frame that was routed to this channel.
    void OnData(const DvrCmdHead& head, ByteSpan body);

    /// Withdraws the callback, tells the device where the channel's kind asks for that, and detaches. False
    /// when it was closed before. The device's logout closes the channels that are still open.
    virtual bool Close();
    /// False when the channel cannot be paused or is closed.
    virtual bool Pause(bool /*pause*/) { return false; }

    bool IsClosed() const { return closed_; }
    CDvrDevice& GetDevice() const { return *device_; }
    DvrChannelType GetType() const { return type_; }
    /// The camera channel under which a live view, playback or download is filed; otherwise 0.
    uint32_t GetChannelNo() const { return camera_; }

protected:
    CDvrChannel(CDvrDevice& device, DvrChannelType type, uint32_t camera = 0);
    ~CDvrChannel() override;

    /// Called with `lock_` held, and not after Close.
    virtual void OnFrame(const DvrCmdHead& head, ByteSpan body) = 0;
    /// Called once, after the last callback and before the channel's place is free for another.
    virtual void OnClose() {}

private:
    const Ref<CDvrDevice> device_;
    const DvrChannelType type_;
    const uint32_t camera_;
    COSMutex lock_;
    std::atomic<bool> closed_ = false;
};

}  // namespace dvrlink

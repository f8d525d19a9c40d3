#include "device/channel.h"

#include "device/device.h"

namespace dvrlink {

CDvrChannel::CDvrChannel(CDvrDevice& device, DvrChannelType type, uint32_t camera)
    : device_(&device), type_(type), camera_(camera) {}

CDvrChannel::~CDvrChannel() = default;

void CDvrChannel::OnData(const DvrCmdHead& head, ByteSpan body) {
    // Tested before the lock too: a flood of frames could otherwise keep Close from ever getting it.
    if (closed_) {
        return;
    }
    const COSLock lock(lock_);
    if (!closed_) {
        OnFrame(head, body);
    }
}

bool CDvrChannel::Close() {
    const bool wasClosed = closed_.exchange(true);
    { const COSLock callbackEnded(lock_); }
    if (wasClosed) {
        return false;
    }
    try {
        OnClose();
    } catch (const std::bad_alloc&) {
        // Like a stop request that did not go out. Destructors close channels, so nothing may escape.
    }
    device_->RemoveChannel(*this);
    return true;
}

}  // namespace dvrlink

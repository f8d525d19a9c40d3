#include "sdk/control/upgrade_context.h"

#include "sdk/handle_table.h"

namespace dvrlink {

void UpgradeContext::Open(CDvrDevice& device, DvrUpgradeParam param) {
    param.callback = [self = Ref(this)](const UpgradeEvent& event) { self->OnEvent(event); };
    auto channel = device.CreateChannel(param);
    const std::lock_guard lock(mutex_);
    if (channel && !closed_) {
        channel_ = std::move(*channel);
    }
}

void UpgradeContext::Close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    // Closed before it is dropped, so that a logout and a failing start both wait for the callback.
    if (const auto channel = GetChannel()) {
        channel->Close();
    }
    Owned<CDvrUpgradeChannel> dropped;  // outlives the lock
    const std::lock_guard lock(mutex_);
    dropped = std::move(channel_);
}

Ref<CDvrUpgradeChannel> UpgradeContext::GetChannel() {
    const std::lock_guard lock(mutex_);
    return channel_.Share();
}

void UpgradeContext::OnEvent(const UpgradeEvent& event) {
    switch (event.kind) {
    case UpgradeEvent::Progress:
        return Report(NET_SDK_UPGRADE_RUNNING, event.total, event.position);
    case UpgradeEvent::DeviceProgress:
        return Report(NET_SDK_UPGRADE_RUNNING, NET_SDK_UPGRADE_VALUE_DEVICE, event.position);
    case UpgradeEvent::Done:
        return Report(NET_SDK_UPGRADE_DONE, 0, NET_SDK_UPGRADE_CODE_DONE);
    case UpgradeEvent::Failure:
        return Report(NET_SDK_UPGRADE_FAILED, 0, NET_SDK_UPGRADE_CODE_FAILED);
    }
}

void UpgradeContext::Report(int32_t state, uint32_t value, uint32_t code) {
    state_ = state;
    if (host_.function) {
        host_.function(login_, HandleOf(*this), value, code, host_.user);
    }
}

}  // namespace dvrlink

#pragma once

#include <atomic>
#include <mutex>

#include "device/device.h"
#include "device/upgrade_channel.h"
#include "dvrlink/upgrade.h"
#include "sdk/host_callback.h"

namespace dvrlink {

/// What an upgrade handle stands for: it owns the channel, and passes its events on to the host.
///
/// Host threads and the delivery thread of the start's reply enter. `mutex_` guards `channel_` and `closed_`
/// and is held only to read or change them.
class UpgradeContext final : public MirelTools::IReferable {
public:
    UpgradeContext(DvrHandle login, HostCallback<UpgradeCallBack> host) : login_(login), host_(host) {}

    /// Opens the channel, unless the context or the device is closed. The parameters' callback is set here.
    void Open(CDvrDevice& device, DvrUpgradeParam param);
    void Close();

    /// Null unless it is open.
    Ref<CDvrUpgradeChannel> GetChannel();
    int32_t GetState() const { return state_; }

private:
    void OnEvent(const UpgradeEvent& event);
    void Report(int32_t state, uint32_t value, uint32_t code);

    const DvrHandle login_;
    const HostCallback<UpgradeCallBack> host_;
    std::atomic<int32_t> state_ = NET_SDK_UPGRADE_STARTED;

    std::mutex mutex_;
    bool closed_ = false;
    Owned<CDvrUpgradeChannel> channel_;
};

}  // namespace dvrlink

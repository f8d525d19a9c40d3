#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "device/channel.h"

namespace dvrlink {

/// The playbacks and downloads that were stopped before their end, of which megabytes may still be on the
/// way. Frames name only their camera channel, so the next stream there would take those bytes for its own.
/// The protocol marks no boundary; all that can be done is to wait until they stop coming.
///
/// `mutex_` guards the map and is not held while waiting. Any thread may enter.
class CLeftovers {
public:
    using Place = std::pair<DvrChannelType, uint32_t /*camera*/>;

    void OnCutOff(const Place& place);
    /// A frame found no channel.
    void OnStrayFrame(const Place& place);
    /// Returns at once unless a stream was just cut off there, and gives up on a device that goes on sending.
    void AwaitSilence(const Place& place, const std::atomic<bool>& cancelled);

private:
    bool IsSilent(const Place& place);

    std::mutex mutex_;
    std::map<Place, uint32_t /*tick*/> lastHeard_;
};

}  // namespace dvrlink

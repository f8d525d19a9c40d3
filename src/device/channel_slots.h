#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "device/channel.h"

namespace dvrlink {

/// The places of a device's streams, subscriptions and transfer: one for each camera channel for live view,
/// playback and download, and one for each other type.
///
/// Every place has a lock of its own, held only to read or change it, so streams do not contend.
class CChannelSlots {
public:
    explicit CChannelSlots(uint32_t cameraCount);

    /// Null also for a camera channel that the device does not have.
    Ref<CDvrChannel> Get(DvrChannelType type, uint32_t camera = 0);
    /// Takes the place from any channel that has it. False when there is no such place.
    bool Put(const Ref<CDvrChannel>& channel);
    /// Frees the place, if it is this channel's.
    void Remove(const CDvrChannel& channel);
    std::vector<Ref<CDvrChannel>> All();

private:
    struct Slot {
        std::mutex mutex;
        Ref<CDvrChannel> channel;
    };

    Slot* Locate(DvrChannelType type, uint32_t camera);

    const uint32_t cameraCount_;
    std::vector<Slot> slots_;
};

}  // namespace dvrlink

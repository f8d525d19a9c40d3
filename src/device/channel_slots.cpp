#include "device/channel_slots.h"

#include <array>

namespace dvrlink {
namespace {

constexpr std::array kSingleTypes = {DVR_CHANNEL_UPGRADE, DVR_CHANNEL_ALARM, DVR_CHANNEL_ALARM_DATA,
                                     DVR_CHANNEL_TALK, DVR_CHANNEL_FACE};
constexpr std::array kPerCameraTypes = {DVR_CHANNEL_MEDIA, DVR_CHANNEL_PLAYBACK, DVR_CHANNEL_DOWNLOAD};

size_t IndexIn(std::span<const DvrChannelType> types, DvrChannelType type) {
    return static_cast<size_t>(std::ranges::find(types, type) - types.begin());
}

}  // namespace

CChannelSlots::CChannelSlots(uint32_t cameraCount)
    : cameraCount_(cameraCount), slots_(kSingleTypes.size() + kPerCameraTypes.size() * cameraCount) {}

Ref<CDvrChannel> CChannelSlots::Get(DvrChannelType type, uint32_t camera) {
    Slot* slot = Locate(type, camera);
    if (!slot) {
        return nullptr;
    }
    const std::lock_guard lock(slot->mutex);
    return slot->channel;
}

bool CChannelSlots::Put(const Ref<CDvrChannel>& channel) {
    Slot* slot = Locate(channel->GetType(), channel->GetChannelNo());
    if (!slot) {
        return false;
    }
    const std::lock_guard lock(slot->mutex);
    slot->channel = channel;
    return true;
}

void CChannelSlots::Remove(const CDvrChannel& channel) {
    if (Slot* slot = Locate(channel.GetType(), channel.GetChannelNo())) {
        const std::lock_guard lock(slot->mutex);
        if (slot->channel.Get() == &channel) {
            slot->channel = nullptr;
        }
    }
}

std::vector<Ref<CDvrChannel>> CChannelSlots::All() {
    std::vector<Ref<CDvrChannel>> channels;
    for (Slot& slot : slots_) {
        const std::lock_guard lock(slot.mutex);
        if (slot.channel) {
            channels.push_back(slot.channel);
        }
    }
    return channels;
}

CChannelSlots::Slot* CChannelSlots::Locate(DvrChannelType type, uint32_t camera) {
    if (const size_t row = IndexIn(kPerCameraTypes, type); row < kPerCameraTypes.size()) {
        return camera < cameraCount_ ? &slots_[kSingleTypes.size() + row * cameraCount_ + camera] : nullptr;
    }
    const size_t index = IndexIn(kSingleTypes, type);
    return index < kSingleTypes.size() ? &slots_[index] : nullptr;
}

}  // namespace dvrlink

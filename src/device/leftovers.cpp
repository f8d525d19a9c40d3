#include "device/leftovers.h"

#include "foundation/os/clock.h"

namespace dvrlink {
namespace {

constexpr uint32_t kSilenceMs = 250;
constexpr uint32_t kLongestWaitMs = 5000;
constexpr uint32_t kPollMs = 10;

}  // namespace

void CLeftovers::OnCutOff(const Place& place) {
    const std::lock_guard lock(mutex_);
    lastHeard_[place] = OSGetTickCount();
}

void CLeftovers::OnStrayFrame(const Place& place) {
    const std::lock_guard lock(mutex_);
    if (const auto entry = lastHeard_.find(place); entry != lastHeard_.end()) {
        entry->second = OSGetTickCount();
    }
}

void CLeftovers::AwaitSilence(const Place& place, const std::atomic<bool>& cancelled) {
    for (uint32_t waited = 0; waited < kLongestWaitMs && !cancelled && !IsSilent(place); waited += kPollMs) {
        platform::SleepFor(kPollMs);
    }
    const std::lock_guard lock(mutex_);
    lastHeard_.erase(place);
}

bool CLeftovers::IsSilent(const Place& place) {
    const std::lock_guard lock(mutex_);
    const auto entry = lastHeard_.find(place);
    return entry == lastHeard_.end() || OSGetTickCount() - entry->second >= kSilenceMs;
}

}  // namespace dvrlink

#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace dvrlink {

class CDvrDevice;

/// The camera channels that are receiving a download. A device marks a download's data only with its camera
/// channel, so a second one would take the first one's bytes. Unlike a channel, a claim spans the gaps
/// between the files of a range. `mutex_` guards the set; any thread may enter.
class CameraClaims {
    using Key = std::pair<const CDvrDevice*, uint32_t>;

    struct Releaser {
        CameraClaims* claims;

        void operator()(const Key* key) const {
            const std::lock_guard lock(claims->mutex_);
            claims->claimed_.erase(Key(*key));
        }
    };

public:
    using Claim = std::unique_ptr<const Key, Releaser>;

    /// Null when the camera channel is taken.
    Claim TryClaim(const CDvrDevice& device, uint32_t camera) {
        const std::lock_guard lock(mutex_);
        const auto [key, isNew] = claimed_.emplace(&device, camera);
        return {isNew ? &*key : nullptr, Releaser{this}};
    }

private:
    std::mutex mutex_;
    std::set<Key> claimed_;
};

}  // namespace dvrlink

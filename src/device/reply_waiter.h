#pragma once

#include <mutex>
#include <optional>

#include "device/reply.h"
#include "foundation/os/event.h"

namespace dvrlink {

/// Carries one reply from a delivery thread to the thread that waits for it. `mutex_` guards the reply.
class CReplyWaiter {
public:
    /// Only the first reply counts.
    void Deliver(DvrReply reply) {
        const std::lock_guard lock(mutex_);
        if (!reply_) {
            reply_ = std::move(reply);
            event_.Set();
        }
    }

    /// Ends the wait as if its time had run out.
    void Abandon() { event_.Set(); }

    std::optional<DvrReply> Wait(uint32_t milliseconds) {
        event_.Wait(milliseconds);
        const std::lock_guard lock(mutex_);
        return std::move(reply_);
    }

private:
    COSEvent event_;
    std::mutex mutex_;
    std::optional<DvrReply> reply_;
};

}  // namespace dvrlink

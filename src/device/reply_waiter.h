#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "device/reply.h"
#include "foundation/os/clock.h"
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
            End();
        }
    }

    /// Ends the wait as if its time had run out.
    void Abandon() { End(); }

    std::optional<DvrReply> Wait(uint32_t milliseconds) {
        event_.Wait(milliseconds);
        const std::lock_guard lock(mutex_);
        return std::move(reply_);
    }

    /// Whether the reply has come or the wait was abandoned.
    bool HasEnded() const { return ended_; }
    /// For another thread: waits, without limit, until the reply has come or the wait was abandoned.
    void AwaitEnd() { event_.Wait(kWaitForever); }

private:
    void End() {
        ended_ = true;
        event_.Set();
    }

    COSEvent event_;
    std::mutex mutex_;
    std::optional<DvrReply> reply_;
    std::atomic<bool> ended_ = false;
};

}  // namespace dvrlink

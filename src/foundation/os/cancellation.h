#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

namespace dvrlink {

/// A request to stop, which also ends the one wait that is in progress. It stands in for std::stop_source,
/// whose callbacks can hang their thread for good in GCC 12's library for Windows.
///
/// Any thread enters. `mutex_` guards `endWait_` and is held while that runs.
class Cancellation {
public:
    /// While it lives, a request calls `endWait`; an earlier request calls it at once.
    class [[nodiscard]] Scope {
    public:
        Scope(Cancellation& cancellation, std::function<void()> endWait) : cancellation_(cancellation) {
            const std::lock_guard lock(cancellation_.mutex_);
            if (cancellation_.requested_) {
                endWait();
            } else {
                cancellation_.endWait_ = std::move(endWait);
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() {
            const std::lock_guard lock(cancellation_.mutex_);
            cancellation_.endWait_ = nullptr;
        }

    private:
        Cancellation& cancellation_;
    };

    void Request() {
        if (requested_.exchange(true)) {
            return;
        }
        const std::lock_guard lock(mutex_);
        if (endWait_) {
            endWait_();
        }
    }

    bool IsRequested() const { return requested_; }

private:
    std::atomic<bool> requested_ = false;
    std::mutex mutex_;
    std::function<void()> endWait_;
};

}  // namespace dvrlink

#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/os/thread.h"

namespace dvrlink {

/// The thread of a playback or download. A stop, a logout and a failing start may all come to wait for it
/// at once; `mutex_` lets them do so in turn.
class SessionThread {
public:
    /// Before any other thread knows the session.
    [[nodiscard]] bool Create(std::function<void()> routine) {
        return thread_.Create([this, routine = std::move(routine)] {
            id_ = std::this_thread::get_id();
            routine();
            id_ = std::thread::id();
        });
    }

    bool IsCurrent() const { return id_ == std::this_thread::get_id(); }
    /// False also before the thread has begun.
    bool IsRunning() const { return id_ != std::thread::id(); }

    /// Returns at once on the thread itself.
    void Finish(uint32_t milliseconds) {
        if (!IsCurrent()) {
            const std::lock_guard lock(mutex_);
            thread_.Finish(milliseconds);
        }
    }

private:
    std::mutex mutex_;
    COSThread thread_;
    std::atomic<std::thread::id> id_;
};

}  // namespace dvrlink

#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "foundation/os/seam.h"
#include "support/eventually.h"

namespace dvrlink::test {

/// Holds library threads at named seams, so that a test can force one order of events between threads. For
/// unit_tests only, and one at a time. A point that nobody armed lets every thread pass.
///
///     SeamGate gate;
///     gate.Hold("download.before_unpause_wait");
///     ... start what reaches it ...
///     ASSERT_TRUE(gate.WaitHeld("download.before_unpause_wait"));
///     ... do what must come first ...
///     gate.Release("download.before_unpause_wait");
///
/// The destructor releases every thread that is held and waits until none is inside the gate.
class SeamGate {
public:
    SeamGate() {
        const std::lock_guard lock(mutex_);
        current_ = this;
        OSSetSeamHook(&SeamGate::Reach);
    }
    SeamGate(const SeamGate&) = delete;
    SeamGate& operator=(const SeamGate&) = delete;

    ~SeamGate() {
        OSSetSeamHook(nullptr);
        ReleaseAll();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return inside_ == 0; });
        current_ = nullptr;
    }

    /// The next `times` threads that reach `point` stop there until it is released.
    void Hold(const std::string& point, int times = 1) {
        const std::lock_guard lock(mutex_);
        points_[point].holds += times;
    }

    /// Runs `action` on the next thread that reaches `point`, before any hold there, once.
    void Before(const std::string& point, std::function<void()> action) {
        const std::lock_guard lock(mutex_);
        points_[point].action = std::move(action);
    }

    /// True once a thread is held at `point`; false when none came within the wait.
    [[nodiscard]] bool WaitHeld(const std::string& point, Milliseconds limit = kPatience) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return points_[point].held > 0; });
    }

    /// True once `point` has been passed or reached `count` times in all.
    [[nodiscard]] bool WaitReached(const std::string& point, int count = 1, Milliseconds limit = kPatience) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return points_[point].reached >= count; });
    }

    /// How often `point` has been reached.
    int Reached(const std::string& point) {
        const std::lock_guard lock(mutex_);
        return points_[point].reached;
    }

    /// Lets the threads held at `point` go on, and those that reach it later pass, until it is held again.
    void Release(const std::string& point) {
        const std::lock_guard lock(mutex_);
        Point& entry = points_[point];
        entry.holds = 0;
        ++entry.releases;
        changed_.notify_all();
    }

    /// Lets every thread that is held go on, and those that come later pass.
    void ReleaseAll() {
        const std::lock_guard lock(mutex_);
        for (auto& [name, point] : points_) {
            point.holds = 0;
            ++point.releases;
        }
        changed_.notify_all();
    }

private:
    struct Point {
        int holds = 0;
        int held = 0;
        int reached = 0;
        int releases = 0;
        std::function<void()> action;
    };

    static void Reach(const char* name) {
        std::unique_lock lock(mutex_);
        SeamGate* gate = current_;
        if (!gate) {
            return;
        }
        ++gate->inside_;
        Point& point = gate->points_[name];
        ++point.reached;
        gate->changed_.notify_all();
        if (std::function<void()> action = std::exchange(point.action, nullptr)) {
            lock.unlock();
            action();
            lock.lock();
        }
        if (point.holds > 0) {
            --point.holds;
            ++point.held;
            gate->changed_.notify_all();
            const int releases = point.releases;
            gate->changed_.wait(lock, [&] { return point.releases != releases; });
            --point.held;
        }
        --gate->inside_;
        gate->changed_.notify_all();
    }

    static inline std::mutex mutex_;
    static inline SeamGate* current_ = nullptr;
    std::condition_variable changed_;
    std::map<std::string, Point> points_;
    int inside_ = 0;
};

}  // namespace dvrlink::test

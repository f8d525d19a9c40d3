#pragma once

#include <condition_variable>
#include <mutex>

namespace dvrlink::test {

/// In place of std::latch, which loses wake-ups in GCC 12's library for Windows. Any thread may enter.
class Latch {
public:
    explicit Latch(int count) : count_(count) {}

    void CountDown() {
        const std::lock_guard lock(mutex_);
        if (--count_ == 0) {
            opened_.notify_all();
        }
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return count_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    int count_;
};

}  // namespace dvrlink::test

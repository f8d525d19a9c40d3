#pragma once

#include <condition_variable>
#include <mutex>
#include <span>
#include <vector>

#include "support/eventually.h"

namespace dvrlink::test {

/// Gathers what callbacks report, for the test's thread to wait on. Any thread may enter.
/// A `Collector<uint8_t>` joins the blocks of a stream.
template <typename T>
class Collector {
public:
    void Add(T item) {
        const std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
        changed_.notify_all();
    }

    void AddAll(std::span<const T> items) {
        const std::lock_guard lock(mutex_);
        items_.insert(items_.end(), items.begin(), items.end());
        changed_.notify_all();
    }

    /// Waits until `condition` holds of the items, then returns them all; after the time-out, what there is.
    template <typename Condition>
    std::vector<T> WaitUntil(Condition condition, Milliseconds timeout = kPatience) const {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return condition(items_); });
        return items_;
    }

    /// The same, for at least `count` items.
    std::vector<T> WaitFor(size_t count, Milliseconds timeout = kPatience) const {
        return WaitUntil([count](const std::vector<T>& items) { return items.size() >= count; }, timeout);
    }

    std::vector<T> Items() const { return WaitFor(0); }

    size_t Size() const {
        const std::lock_guard lock(mutex_);
        return items_.size();
    }

    void Clear() {
        const std::lock_guard lock(mutex_);
        items_.clear();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<T> items_;
};

}  // namespace dvrlink::test

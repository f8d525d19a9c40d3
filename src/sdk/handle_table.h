#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "device/device.h"
#include "dvrlink/base.h"

namespace dvrlink {

/// The value by which the host knows an object. It is never turned back into a pointer, only compared.
template <typename T>
DvrHandle HandleOf(const T& object) {
    return reinterpret_cast<uintptr_t>(&object);
}

/// The objects of one kind that the host holds handles to, each with the device that it belongs to.
///
/// `mutex_` is held only to search or change the list, so the table may be used from any callback. Whoever
/// takes an object out is the one to close it.
template <typename T>
class HandleTable {
public:
    /// False once the device's logout has begun, which may already have emptied this table of its objects.
    [[nodiscard]] bool Add(Ref<T> object, const CDvrDevice& device) {
        const std::lock_guard lock(mutex_);
        if (device.IsLoggingOut()) {
            return false;
        }
        entries_.push_back({std::move(object), &device});
        return true;
    }

    Ref<T> Find(DvrHandle handle) {
        return FindIf([handle](const Entry& entry) { return HandleOf(*entry.object) == handle; });
    }

    /// The device's first object.
    Ref<T> FindOf(const CDvrDevice& device) {
        return FindIf([&](const Entry& entry) { return entry.device == &device; });
    }

    Ref<T> Take(DvrHandle handle) {
        const CDvrDevice* device = nullptr;
        return Take(handle, device);
    }

    /// Also gives the device that the object belongs to.
    Ref<T> Take(DvrHandle handle, const CDvrDevice*& device) {
        const std::lock_guard lock(mutex_);
        const auto found = std::ranges::find_if(
            entries_, [handle](const Entry& entry) { return HandleOf(*entry.object) == handle; });
        if (found == entries_.end()) {
            return nullptr;
        }
        Ref<T> taken = std::move(found->object);
        device = found->device;
        entries_.erase(found);
        return taken;
    }

    std::vector<Ref<T>> TakeAllOf(const CDvrDevice& device) {
        return TakeIf([&](const Entry& entry) { return entry.device == &device; });
    }

    std::vector<Ref<T>> TakeAll() {
        return TakeIf([](const Entry&) { return true; });
    }

    /// In the order in which they were added.
    std::vector<Ref<T>> All() {
        const std::lock_guard lock(mutex_);
        std::vector<Ref<T>> objects(entries_.size());
        std::ranges::transform(entries_, objects.begin(), &Entry::object);
        return objects;
    }

private:
    struct Entry {
        Ref<T> object;
        const CDvrDevice* device;  // only compared
    };

    template <typename Predicate>
    Ref<T> FindIf(Predicate matches) {
        const std::lock_guard lock(mutex_);
        const auto found = std::ranges::find_if(entries_, matches);
        return found == entries_.end() ? nullptr : found->object;
    }

    template <typename Predicate>
    std::vector<Ref<T>> TakeIf(Predicate matches) {
        std::vector<Ref<T>> taken;
        const std::lock_guard lock(mutex_);
        for (const Entry& entry : entries_) {
            if (matches(entry)) {
                taken.push_back(entry.object);
            }
        }
        std::erase_if(entries_, matches);
        return taken;
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace dvrlink

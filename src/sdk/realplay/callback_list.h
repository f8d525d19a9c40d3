#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/host_callback.h"

namespace dvrlink {

/// The host's callbacks of one kind on one stream, in the order of their registration.
///
/// One thread at a time calls them. `mutex_` guards everything and is not held during a call, so the list
/// can change in the middle of a flood, and from inside a callback.
template <typename Function>
class CallbackList {
public:
    /// A null function is listed too, and skipped.
    void Add(HostCallback<Function> callback) {
        const std::lock_guard lock(mutex_);
        entries_.push_back({nextSerial_++, callback});
    }

    /// Removes the first match, and waits for a call that another thread is making.
    template <typename Predicate>
    void RemoveFirst(Predicate matches) {
        std::unique_lock lock(mutex_);
        if (const auto found = std::ranges::find_if(entries_, matches, &Entry::callback);
            found != entries_.end()) {
            entries_.erase(found);
        }
        if (caller_ != std::thread::id() && caller_ != std::this_thread::get_id()) {
            callEnded_.wait(lock, [this, before = callsEnded_] { return callsEnded_ != before; });
        }
    }

    bool IsEmpty() {
        const std::lock_guard lock(mutex_);
        return entries_.empty();
    }

    /// Calls each with the arguments and its user pointer. One that is added meanwhile is not called.
    template <typename... Arguments>
    void CallAll(Arguments... arguments) {
        std::unique_lock lock(mutex_);
        const uint64_t end = nextSerial_;
        for (auto next = entries_.begin(); next != entries_.end() && next->serial < end;) {
            const Entry entry = *next;
            if (entry.callback.function) {
                const Call call(*this, lock);
                entry.callback.function(arguments..., entry.callback.user);
            }
            next = std::ranges::upper_bound(entries_, entry.serial, {}, &Entry::serial);
        }
    }

private:
    struct Entry {
        uint64_t serial;
        HostCallback<Function> callback;
    };

    /// Lets go of the lock for the time of one call.
    class Call {
    public:
        Call(CallbackList& list, std::unique_lock<std::mutex>& lock) : list_(list), lock_(lock) {
            list_.caller_ = std::this_thread::get_id();
            lock_.unlock();
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        ~Call() {
            lock_.lock();
            list_.caller_ = {};
            ++list_.callsEnded_;
            list_.callEnded_.notify_all();
        }

    private:
        CallbackList& list_;
        std::unique_lock<std::mutex>& lock_;
    };

    std::mutex mutex_;
    std::condition_variable callEnded_;
    std::vector<Entry> entries_;
    uint64_t nextSerial_ = 0;
    std::thread::id caller_;
    uint64_t callsEnded_ = 0;
};

}  // namespace dvrlink

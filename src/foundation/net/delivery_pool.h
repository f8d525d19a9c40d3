#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>

#include "foundation/net/completion_key.h"
#include "foundation/os/thread.h"

namespace dvrlink {

/// The delivery threads and the queue of connections that have something for them.
///
/// A delivery may wait for as long as a host's callback likes. When all threads are held up like that, a
/// watcher adds spare ones, which end as soon as the queue is empty.
///
/// `mutex_` guards everything and is never held during a delivery. Stop precedes destruction.
class CDeliveryPool {
public:
    /// Every frame is copied into its thread's buffer of this size, and so must be smaller.
    static constexpr size_t kBufferSize = 0x80000;

    /// False when not even one thread started.
    bool Start(unsigned threadCount);
    void Stop();
    void Enqueue(Ref<CPerHandleData> key);

private:
    enum class Tenure { Permanent, Spare };

    bool AddThread(Tenure tenure);
    void IOCPDealThread(Tenure tenure);
    Ref<CPerHandleData> TakeNext(Ref<CPerHandleData> unfinished, Tenure tenure);
    void WatchThread();
    bool HasBacklog() const { return queue_.size() > idleThreads_; }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable watcherWake_;
    std::deque<Ref<CPerHandleData>> queue_;
    std::list<COSThread> threads_;
    COSThread watcher_;
    size_t idleThreads_ = 0;
    uint64_t turnsTaken_ = 0;
    bool watching_ = false;
    bool stopping_ = false;
};

}  // namespace dvrlink

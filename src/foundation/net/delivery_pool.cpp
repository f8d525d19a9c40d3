#include "foundation/net/delivery_pool.h"

#include <chrono>
#include <memory>

#include "foundation/os/print.h"

namespace dvrlink {
namespace {

constexpr std::chrono::milliseconds kStallTime{10};

// "The delivery thread is leaving", in the GBK code page.
constexpr char kExitLine[] = "\xCD\xCB\xB3\xF6\xB4\xA6\xC0\xED\xCF\xDF\xB3\xCC\n";

}  // namespace

bool CDeliveryPool::Start(unsigned threadCount) {
    const std::lock_guard lock(mutex_);
    while (threads_.size() < threadCount && AddThread(Tenure::Permanent)) {
    }
    return !threads_.empty() && watcher_.Create([this] { WatchThread(); });
}

void CDeliveryPool::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    watcherWake_.notify_one();
    queued_.notify_all();
    watcher_.Finish(kWaitForever);
    for (COSThread& thread : threads_) {
        thread.Finish(kWaitForever);
    }
    const std::lock_guard lock(mutex_);
    queue_.clear();
}

void CDeliveryPool::Enqueue(Ref<CPerHandleData> key) {
    std::unique_lock lock(mutex_);
    if (stopping_) {
        return;
    }
    queue_.push_back(std::move(key));
    const bool wakeWatcher = HasBacklog() && !watching_;
    lock.unlock();
    queued_.notify_one();
    if (wakeWatcher) {
        watcherWake_.notify_one();
    }
}

bool CDeliveryPool::AddThread(Tenure tenure) {
    if (threads_.emplace_back().Create([this, tenure] { IOCPDealThread(tenure); })) {
        return true;
    }
    threads_.pop_back();
    return false;
}

void CDeliveryPool::IOCPDealThread(Tenure tenure) {
    // Not zeroed, so that only the pages that frames reach become resident.
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kBufferSize);
    Ref<CPerHandleData> key;
    while ((key = TakeNext(std::move(key), tenure))) {
        if (!key->Deliver({buffer.get(), kBufferSize})) {
            key = nullptr;
        }
    }
    OSDebugPrint("%s", kExitLine);
}

Ref<CPerHandleData> CDeliveryPool::TakeNext(Ref<CPerHandleData> unfinished, Tenure tenure) {
    std::unique_lock lock(mutex_);
    if (unfinished && !stopping_) {
        queue_.push_back(std::move(unfinished));
    }
    if (tenure == Tenure::Permanent) {
        ++idleThreads_;
        queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idleThreads_;
    }
    if (stopping_ || queue_.empty()) {
        return nullptr;
    }
    Ref<CPerHandleData> key = std::move(queue_.front());
    queue_.pop_front();
    ++turnsTaken_;
    return key;
}

void CDeliveryPool::WatchThread() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        watcherWake_.wait(lock, [this] { return stopping_ || HasBacklog(); });
        watching_ = true;
        const uint64_t turnsBefore = turnsTaken_;
        watcherWake_.wait_for(lock, kStallTime, [this] { return stopping_; });
        watching_ = false;
        if (!stopping_ && HasBacklog() && turnsTaken_ == turnsBefore) {
            threads_.remove_if([](COSThread& thread) { return thread.Wait(0); });
            AddThread(Tenure::Spare);
        }
    }
}

}  // namespace dvrlink

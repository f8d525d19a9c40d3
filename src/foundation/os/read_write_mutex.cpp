#include "foundation/os/read_write_mutex.h"

namespace dvrlink::MirelTools {
namespace {

class [[nodiscard]] SectionGuard {
public:
    explicit SectionGuard(CCriticalSection& section) : section_(section) { section_.Enter(true); }
    SectionGuard(const SectionGuard&) = delete;
    SectionGuard& operator=(const SectionGuard&) = delete;
    ~SectionGuard() { section_.Leave(); }

private:
    CCriticalSection& section_;
};

}  // namespace

void CCriticalSection::Enter(bool own) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    left_.wait(lock, [&] { return depth_ == 0 || owner_ == self; });
    ++depth_;
    owner_ = own ? self : std::thread::id();
}

void CCriticalSection::Leave() {
    const std::lock_guard lock(mutex_);
    if (--depth_ == 0) {
        owner_ = {};
        left_.notify_one();
    }
}

void CReadWriteMutex::LockRead(bool own) {
    const SectionGuard guard(countSection_);
    if (readers_++ == 0) {
        writerSection_.Enter(own);
    }
}

void CReadWriteMutex::UnlockRead() {
    const SectionGuard guard(countSection_);
    if (--readers_ == 0) {
        writerSection_.Leave();
    }
}

CReadWriteMutexLock::CReadWriteMutexLock(CReadWriteMutex& mutex, Mode mode, bool lockNow)
    : mutex_(mutex), mode_(mode) {
    if (lockNow) {
        Lock();
    }
}

CReadWriteMutexLock::~CReadWriteMutexLock() {
    if (locked_) {
        Unlock();
    }
}

void CReadWriteMutexLock::Lock(Mode mode) {
    mode_ = mode;
    if (mode_ == Write) {
        mutex_.LockWrite(true);
    } else {
        mutex_.LockRead(false);
    }
    locked_ = true;
}

void CReadWriteMutexLock::Unlock() {
    if (mode_ == Write) {
        mutex_.UnlockWrite();
    } else {
        mutex_.UnlockRead();
    }
    locked_ = false;
}

}  // namespace dvrlink::MirelTools

#pragma once

#include <mutex>

namespace dvrlink {

/// A lock that its owner may take again, as happens when a callback calls back into the library.
/// Code that waits on a condition uses std::mutex instead.
class COSMutex {
public:
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

class [[nodiscard]] COSLock {
public:
    explicit COSLock(COSMutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    COSLock(const COSLock&) = delete;
    COSLock& operator=(const COSLock&) = delete;
    ~COSLock() { mutex_.Unlock(); }

private:
    COSMutex& mutex_;
};

}  // namespace dvrlink

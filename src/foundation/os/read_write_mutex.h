#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace dvrlink::MirelTools {

/// A lock that any thread may leave. Entered with ownership it admits its owner again; entered without,
/// it keeps out everyone, the entering thread included.
class CCriticalSection {
public:
    void Enter(bool own);
    void Leave();

private:
    std::mutex mutex_;  // guards the fields below and is never held between calls
    std::condition_variable left_;
    std::thread::id owner_;
    uint32_t depth_ = 0;
};

/// Admits many readers or one writer. The first reader takes the writer's section and the last gives it
/// back, so overlapping readers can starve a writer: hold it only for a look-up.
class CReadWriteMutex {
public:
    void LockRead(bool own);
    void UnlockRead();
    void LockWrite(bool own) { writerSection_.Enter(own); }
    void UnlockWrite() { writerSection_.Leave(); }

private:
    uint32_t readers_ = 0;
    CCriticalSection countSection_;
    CCriticalSection writerSection_;
};

/// Holds a CReadWriteMutex for a scope: for writing with ownership, or for reading without, since the
/// last reader to leave need not be the thread that entered first.
class [[nodiscard]] CReadWriteMutexLock {
public:
    enum Mode { Read, Write };

    CReadWriteMutexLock(CReadWriteMutex& mutex, Mode mode, bool lockNow = true);
    CReadWriteMutexLock(const CReadWriteMutexLock&) = delete;
    CReadWriteMutexLock& operator=(const CReadWriteMutexLock&) = delete;
    ~CReadWriteMutexLock();

    void Lock() { Lock(mode_); }
    void Lock(Mode mode);
    void Unlock();

private:
    CReadWriteMutex& mutex_;
    Mode mode_;
    bool locked_ = false;
};

}  // namespace dvrlink::MirelTools

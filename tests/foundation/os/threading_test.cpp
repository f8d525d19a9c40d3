/*
 * Checks the events, threads and read-write lock that the library builds on. Blocking is shown by
 * letting another thread try and seeing it time out, and then releasing it and waiting without a
 * limit. The timed event test runs on a replaced clock, so long waits cost little real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "foundation/os/event.h"
#include "foundation/os/read_write_mutex.h"
#include "foundation/os/thread.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

using MirelTools::CReadWriteMutex;
using MirelTools::CReadWriteMutexLock;

/// Takes and leaves the lock on another thread.
std::future<void> PassThrough(CReadWriteMutex& mutex, CReadWriteMutexLock::Mode mode) {
    // The returned future must be kept: its destructor waits for the thread, which would hang here
    // while the caller holds the lock.
    return std::async(std::launch::async, [&mutex, mode] { const CReadWriteMutexLock lock(mutex, mode); });
}

// While the lock is held this is true however slow the machine is.
bool IsKeptOut(const std::future<void>& passage) {
    return passage.wait_for(std::chrono::milliseconds(30)) == std::future_status::timeout;
}

TEST(OSEvent, OnlyAnAutoResetEventIsClearedByAWait) {
    COSEvent manual;
    COSEvent automatic(COSEvent::Mode::AutoReset);
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    automatic.Set();
    EXPECT_TRUE(manual.Wait(0) && automatic.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_FALSE(automatic.Wait(1));
}

TEST(OSEvent, IsTimedByAReplacedClockAcrossItsWrap) {
    TestClock clock;
    // Unsigned arithmetic sets the tick count to about 2000 ms before its wrap, so the 8000 ms
    // wait crosses zero after a quarter of its time.
    clock.Advance(0 - OSGetTickCount() - 2000);
    COSEvent event;
    const auto [signalled, elapsedMs] = clock.RunFast([&] { return event.Wait(8000); });
    EXPECT_FALSE(signalled);
    EXPECT_GE(elapsedMs, 8000U);

    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(8000));
}

TEST(OSThread, AnExceptionEndsOnlyItsThread) {
    COSThread thread;
    // A thread that was never created cannot be waited for, so even an endless wait returns at
    // once.
    EXPECT_FALSE(thread.Wait(kWaitForever));
    ASSERT_TRUE(thread.Create([] { throw 1; }));
    EXPECT_TRUE(thread.Wait(kWaitForever));
}

TEST(OSThread, RunsOnAfterFinishingItself) {
    COSThread thread;
    COSEvent created;
    COSEvent finished;
    ASSERT_TRUE(thread.Create([&] {
        // Holds the thread back until Create has returned and the short wait below has timed out.
        // Finish then runs on the very thread it is to end, and must return instead of waiting for
        // itself.
        created.Wait(kWaitForever);
        thread.Finish(kWaitForever);
        finished.Set();
    }));
    EXPECT_FALSE(thread.Wait(1));
    created.Set();
    EXPECT_TRUE(finished.Wait(kWaitForever));
}

TEST(ReadWriteMutex, AWriterWaitsForTheLastReaderWhicheverThreadThatIs) {
    CReadWriteMutex mutex;
    CReadWriteMutexLock first(mutex, CReadWriteMutexLock::Read);
    // This reader's thread ends with its lock still held, so the writer stays out after `first`
    // has gone. A third thread then releases it: read locks belong to no thread.
    std::thread([&] { mutex.LockRead(false); }).join();
    const auto writer = PassThrough(mutex, CReadWriteMutexLock::Write);
    first.Unlock();
    EXPECT_TRUE(IsKeptOut(writer));
    std::thread([&] { mutex.UnlockRead(); }).join();
    writer.wait();
}

TEST(ReadWriteMutex, AWriterMayEnterAgainAndKeepsReadersOut) {
    CReadWriteMutex mutex;
    CReadWriteMutexLock outer(mutex, CReadWriteMutexLock::Write);
    { const CReadWriteMutexLock inner(mutex, CReadWriteMutexLock::Write); }
    { const CReadWriteMutexLock idle(mutex, CReadWriteMutexLock::Write, false); }
    // Both inner locks are destroyed by now, and the outer one must still hold.
    const auto reader = PassThrough(mutex, CReadWriteMutexLock::Read);
    EXPECT_TRUE(IsKeptOut(reader));
    outer.Unlock();
    reader.wait();
}

TEST(ReadWriteMutex, ReadersNeverSeeHalfAWrite) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    CReadWriteMutex mutex;
    int left = 0;
    int right = 0;
    const auto work = [&] {
        for (int round = 0; round < kRounds; ++round) {
            CReadWriteMutexLock lock(mutex, CReadWriteMutexLock::Write);
            ++left;
            ++right;
            lock.Unlock();
            // The same lock object changes from writing to reading. Other writers may get in
            // between, so the values may have grown, but they must be equal.
            lock.Lock(CReadWriteMutexLock::Read);
            ASSERT_EQ(left, right);
        }
    };
    std::vector<std::future<void>> workers(kThreads);
    for (auto& worker : workers) {
        worker = std::async(std::launch::async, work);
    }
    // Destroying the futures waits for the threads, so the total of 4 * 2000 = 8000 is read after
    // the last write.
    workers.clear();
    EXPECT_EQ(left, kThreads * kRounds);
}

}  // namespace
}  // namespace dvrlink::test

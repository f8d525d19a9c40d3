#include "platform/thread.h"

#include <gtest/gtest.h>

#include "platform/event.h"

namespace dvrlink::test {
namespace {

using platform::Event;
using platform::kWaitForever;
using platform::Thread;

TEST(PlatformEvent, OnlyAnEventWithManualResetOutlastsAWait) {
    for (const bool manualReset : {false, true}) {
        const auto event = Event::Create(manualReset, true);
        EXPECT_TRUE(event->Wait(0));
        EXPECT_EQ(event->Wait(1), manualReset);
        event->Set();
        event->Reset();
        EXPECT_FALSE(event->Wait(0));
    }
}

TEST(PlatformEvent, MayBeDestroyedByTheThreadThatItWakes) {
    for (int round = 0; round < 200; ++round) {
        auto event = Event::Create(round % 2 == 0, false);
        const auto setter = Thread::Start([signal = event.get()] { signal->Set(); });
        EXPECT_TRUE(event->Wait(kWaitForever));
        event.reset();
        EXPECT_TRUE(setter->Join(kWaitForever));
    }
}

TEST(PlatformThread, HasEndedOnlyWhenItsRoutineIsDestroyed) {
    const auto go = Event::Create(true, false);
    const auto held = std::make_shared<bool>(false);
    std::unique_ptr<Thread> thread;
    thread = Thread::Start([&, held] {
        go->Wait(kWaitForever);
        *held = thread->IsCurrent();
    });
    EXPECT_FALSE(thread->IsCurrent());
    EXPECT_FALSE(thread->Join(5));

    go->Set();
    EXPECT_TRUE(thread->Join(kWaitForever));
    EXPECT_TRUE(thread->Join(0));
    EXPECT_TRUE(*held);
    EXPECT_EQ(held.use_count(), 1);
}

TEST(PlatformThread, RunsOnAfterDestroyingItsOwnHandle) {
    const std::shared_ptr go = Event::Create(true, false);
    const std::shared_ptr done = Event::Create(true, false);
    std::unique_ptr<Thread> thread;
    thread = Thread::Start([&thread, go, done] {
        go->Wait(kWaitForever);
        thread.reset();
        done->Set();
    });
    go->Set();
    EXPECT_TRUE(done->Wait(kWaitForever));
}

TEST(PlatformThread, TerminatingOneThatMayNotThrowSparesTheProcess) {
    const std::shared_ptr started = Event::Create(true, false);
    const std::shared_ptr release = Event::Create(true, false);
    const auto thread = Thread::Start([started, release]() noexcept {
        started->Set();
        release->Wait(kWaitForever);
    });
    started->Wait(kWaitForever);
    thread->Terminate();
    release->Set();
    EXPECT_TRUE(thread->Join(kWaitForever));
}

}  // namespace
}  // namespace dvrlink::test

#include <cstdlib>
#include <iostream>

#include "sdk/stress/activities.h"
#include "sdk/stress/dice.h"
#include "support/process_counts.h"
#include "support/session_fixture.h"

namespace dvrlink::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThreads = 16;
constexpr Milliseconds kRoundTime{1500};
// Logouts keep step with the work, so that a slow machine does not end each login before it was used.
constexpr int kActivitiesPerLogout = 30;
constexpr Milliseconds kLongestStall{400};
// For tables that keep the size of their busiest moment. A round's logins take far more.
constexpr size_t kHeapAllowance = 32 << 10;

uint32_t Setting(const char* variable, uint32_t otherwise) {
    const char* text = std::getenv(variable);
    return text ? static_cast<uint32_t>(std::stoul(text)) : otherwise;
}

struct Usage {
    size_t threads = ThreadCount();
    size_t descriptors = DescriptorCount();
    size_t heap = HeapBytes().value_or(0);
};

void ExpectReturnTo(const Usage& before, const char* when) {
    Usage now;
    const bool returned = Eventually([&] {
        now = Usage();
        return now.threads <= before.threads && now.descriptors <= before.descriptors &&
               now.heap <= before.heap + kHeapAllowance;
    });
    EXPECT_TRUE(returned) << when << ": " << before.threads << " threads became " << now.threads << ", "
                          << before.descriptors << " descriptors " << now.descriptors << ", " << before.heap
                          << " bytes " << now.heap;
}

enum class Ending { kLogouts, kCleanupInMidFlow };

void RunRound(BusyHost& host, Ending ending) {
    const std::array devices = {FickleDevice(false), FickleDevice(true)};
    std::atomic<bool> over = false;
    std::atomic<int> activities = 0;
    std::atomic<int> working = kThreads;
    const auto work = [&] {
        while (!over) {
            const size_t seat = Roll(BusyHost::kSeats);
            if (const LoginPtr login = host.Seat(seat, devices[seat % devices.size()])) {
                DoSomething(host, login);
                activities.fetch_add(1, std::memory_order_relaxed);
            }
        }
        --working;
    };
    std::list<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(work);
    }
    // Logouts also free the threads that wait for an answer that will never come.
    for (const auto end = Clock::now() + kRoundTime; Clock::now() < end;) {
        const int target = activities + kActivitiesPerLogout;
        std::ignore = Eventually([&] { return activities >= target; }, kLongestStall);
        host.LogoutSeat(Roll(BusyHost::kSeats));
    }
    over = true;
    if (ending == Ending::kCleanupInMidFlow) {
        NET_SDK_Cleanup();
    }
    EXPECT_TRUE(Eventually([&] {
        const bool allEnded = working == 0;
        for (size_t seat = 0; seat < BusyHost::kSeats; ++seat) {
            host.LogoutSeat(seat);
        }
        return allEnded;
    })) << "a thread is stuck in the library";
    threads.clear();
    host.Forget();
}

void RunFromInitToCleanup(BusyHost& host) {
    const Usage unloaded;
    host.Init();
    Usage idle;
    RunRound(host, Ending::kLogouts);
    idle.heap = Usage().heap;  // only now has every thread of the library made its buffer
    ExpectReturnTo(idle, "after the first logouts");
    RunRound(host, Ending::kLogouts);
    ExpectReturnTo(idle, "after more logouts");
    RunRound(host, Ending::kCleanupInMidFlow);
    ExpectReturnTo(unloaded, "after the clean-up");
}

// DVRLINK_STRESS_SECONDS makes it run longer, and DVRLINK_STRESS_SEED repeats the choices of an earlier run.
TEST(Stress, ManyThreadsAndFickleDevicesLeaveNothingBehind) {
    nextDiceSeed = Setting("DVRLINK_STRESS_SEED", std::random_device()());
    std::cerr << "DVRLINK_STRESS_SEED=" << nextDiceSeed << '\n';
    const auto end = Clock::now() + std::chrono::seconds(Setting("DVRLINK_STRESS_SECONDS", 8));

    BusyHost host;
    const ScopedLibrary resetsTheCallbacks;
    NET_SDK_Cleanup();  // by now a sanitizer has started the thread that it keeps
    do {
        RunFromInitToCleanup(host);
    } while (!HasFailure() && Clock::now() < (host.ReachedAll() ? end : end + kPatience));
    EXPECT_TRUE(host.ReachedAll());
    std::cerr << host.Tally() << '\n';
}

}  // namespace
}  // namespace dvrlink::test

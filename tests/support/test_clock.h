#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <type_traits>
#include <utility>

#include "foundation/os/clock.h"

namespace dvrlink::test {

/// What a call returned, and how long it took by the test clock.
template <typename T>
struct Timed {
    T result;
    uint32_t elapsedMs;
};

/// While it lives, the library's time is real time plus whatever the test has added. For unit_tests only.
/// Make it before the library is initialised and keep it until after the clean-up: a wait that has begun
/// keeps its clock, and time jumps back at the end.
class TestClock {
public:
    TestClock() {
        offset_ = 0;
        OSSetTickSource([] { return platform::TickCount() + offset_; });
    }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;
    ~TestClock() { OSSetTickSource(nullptr); }

    void Advance(uint32_t milliseconds) { offset_ += milliseconds; }

    /// Runs a blocking call on another thread, with time running about fifty times as fast from the moment
    /// that `start` holds. The last error belongs to that thread, so read it inside the call. On a busy
    /// machine the elapsed time overshoots; it never falls short.
    template <typename Call>
    Timed<std::invoke_result_t<Call>> RunFast(Call call, const std::function<bool()>& start = nullptr) {
        auto outcome = std::async(std::launch::async, [&] {
            const uint32_t begin = OSGetTickCount();
            auto result = call();
            return Timed<decltype(result)>{std::move(result), OSGetTickCount() - begin};
        });
        bool started = !start;
        while (outcome.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            started = started || start();
            Advance(started ? kStepMs : 0);
        }
        return outcome.get();
    }

private:
    static constexpr uint32_t kStepMs = 50;

    static inline std::atomic<uint32_t> offset_ = 0;
};

}  // namespace dvrlink::test

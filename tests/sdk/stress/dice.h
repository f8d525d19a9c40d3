#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>

#include "support/eventually.h"

// Chance for any thread. A seed repeats each thread's choices, though not the way in which threads meet.
namespace dvrlink::test {

inline std::atomic<uint32_t> nextDiceSeed = 0;

/// A number below `sides`.
inline uint32_t Roll(size_t sides) {
    thread_local std::mt19937 engine(nextDiceSeed.fetch_add(1, std::memory_order_relaxed));
    return static_cast<uint32_t>(engine() % sides);
}

inline bool OneIn(size_t cases) {
    return Roll(cases) == 0;
}

inline void Dawdle(uint32_t longestMs) {
    std::this_thread::sleep_for(Milliseconds(Roll(longestMs + 1)));
}

}  // namespace dvrlink::test

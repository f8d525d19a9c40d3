#pragma once

#include <cstdint>

namespace dvrlink::platform {

constexpr uint32_t kWaitForever = 0xFFFFFFFF;

/// Milliseconds of a monotonic clock. The count wraps, so compare only differences.
uint32_t TickCount();

void SleepFor(uint32_t milliseconds);

/// Asks for timers that are exact to a millisecond, where the system's default is coarser.
void RequestMillisecondTimers();

}  // namespace dvrlink::platform

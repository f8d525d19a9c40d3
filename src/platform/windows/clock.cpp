#include "platform/clock.h"

#include <windows.h>

#include <mmsystem.h>

namespace dvrlink::platform {

uint32_t TickCount() {
    // Unlike GetTickCount, this follows the timer resolution.
    return timeGetTime();
}

void SleepFor(uint32_t milliseconds) {
    Sleep(milliseconds);
}

void RequestMillisecondTimers() {
    timeBeginPeriod(1);
}

}  // namespace dvrlink::platform

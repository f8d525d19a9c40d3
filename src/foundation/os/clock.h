#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace dvrlink {

using platform::kWaitForever;

/// Milliseconds that wrap after 49.7 days; compare only unsigned differences.
uint32_t OSGetTickCount();

/// Lets tests move time: while a source is set, OSGetTickCount reads it and COSEvent waits are timed by it.
using TickSource = uint32_t (*)();
void OSSetTickSource(TickSource source);
bool OSHasTickSource();

}  // namespace dvrlink

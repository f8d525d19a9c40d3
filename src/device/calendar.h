#pragma once

#include <cstdint>

#include "dvrlink/records.h"

// Arithmetic on a device's wall clock, which has no time zone. A date that does not exist counts as none in
// SecondsBetween, where only the time of day counts, and is carried into the next day by AddSeconds.

namespace dvrlink {

constexpr DvrTime ToDvrTime(const DvrDateTime& time) {
    return {time.year, time.month, time.day, 0, time.hour, time.minute, time.second, 0};
}

/// Negative when `to` is the earlier.
int64_t SecondsBetween(const DvrTime& from, const DvrTime& to);

DvrTime AddSeconds(DvrTime time, uint32_t seconds);

}  // namespace dvrlink

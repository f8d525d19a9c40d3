#pragma once

#include <cstdint>

#include "bench/report.h"

// Each measure talks to the device on `port`. Where the library and the bare reader are compared they take
// turns and the medians count, so that a busy spell of the machine hits both.
namespace dvrlink::bench {

void MeasureIdleDevices(uint16_t port, Report& report);
void MeasureRawLive(uint16_t port, Report& report);
void MeasureConfigRead(uint16_t port, Report& report);
void MeasurePacedStreams(uint16_t port, Report& report);
void MeasureDownload(uint16_t port, Report& report);

}  // namespace dvrlink::bench

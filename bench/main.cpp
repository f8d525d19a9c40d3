// dvrlink_bench [MEASURE...]
// Runs the named measures, or all. It fails when data is lost or a target is missed.

#include <dvrlink.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string_view>

#include "bench/device.h"
#include "bench/measures.h"

namespace dvrlink::bench {
namespace {

struct Measure {
    std::string_view name;
    void (*run)(uint16_t port, Report& report);
};

// The idle devices come first: memory that other measures have freed would hide theirs.
constexpr Measure kMeasures[] = {
    {"idle", MeasureIdleDevices},   {"live", MeasureRawLive},      {"config", MeasureConfigRead},
    {"paced", MeasurePacedStreams}, {"download", MeasureDownload},
};

bool Run(const std::set<std::string_view>& names) {
    for (const std::string_view name : names) {
        Require(std::ranges::count(kMeasures, name, &Measure::name) != 0,
                "the measures are idle, live, config, paced and download");
    }
    const ServerProcess device(ServeDevice);
    NET_SDK_Init(nullptr, nullptr);
    Report report;
    for (const Measure& measure : kMeasures) {
        if (names.empty() || names.contains(measure.name)) {
            measure.run(device.Port(), report);
        }
    }
    NET_SDK_Cleanup();
    return report.AllTargetsMet();
}

}  // namespace
}  // namespace dvrlink::bench

int main(int argc, char** argv) {
    return dvrlink::bench::Run({argv + 1, argv + argc}) ? EXIT_SUCCESS : EXIT_FAILURE;
}

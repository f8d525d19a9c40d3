#include "foundation/os/clock.h"

#include <atomic>

namespace dvrlink {
namespace {

std::atomic<TickSource> g_tickSource = nullptr;

}  // namespace

uint32_t OSGetTickCount() {
    const TickSource source = g_tickSource;
    return source ? source() : platform::TickCount();
}

void OSSetTickSource(TickSource source) {
    g_tickSource = source;
}

bool OSHasTickSource() {
    return g_tickSource != nullptr;
}

}  // namespace dvrlink

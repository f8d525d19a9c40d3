#include "foundation/os/seam.h"

#include <atomic>

namespace dvrlink {
namespace {

std::atomic<SeamHook> g_seamHook = nullptr;

}  // namespace

void OSReachSeam(const char* point) {
    const SeamHook hook = g_seamHook.load(std::memory_order_acquire);
    if (hook) {
        hook(point);
    }
}

void OSSetSeamHook(SeamHook hook) {
    g_seamHook.store(hook, std::memory_order_release);
}

}  // namespace dvrlink

#include "foundation/os/event.h"

#include <new>

namespace dvrlink {

COSEvent::COSEvent(Mode mode) : event_(platform::Event::Create(mode == Mode::ManualReset, false)) {
    if (!event_) {
        throw std::bad_alloc();
    }
}

bool COSEvent::Wait(uint32_t milliseconds) {
    if (milliseconds == kWaitForever || !OSHasTickSource()) {
        return event_->Wait(milliseconds);
    }
    // A replaced clock cannot wake a waiter, so it is polled.
    constexpr uint32_t kSliceMs = 1;
    const uint32_t start = OSGetTickCount();
    while (OSGetTickCount() - start < milliseconds) {
        if (event_->Wait(kSliceMs)) {
            return true;
        }
    }
    return event_->Wait(0);
}

}  // namespace dvrlink

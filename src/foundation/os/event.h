#pragma once

#include <cstdint>
#include <memory>

#include "foundation/os/clock.h"
#include "platform/event.h"

namespace dvrlink {

/// A signal between threads, initially not set. It may be destroyed as soon as a wait for it has ended.
class COSEvent {
public:
    enum class Mode { ManualReset, AutoReset };

    /// Throws std::bad_alloc when the system has no event to give.
    explicit COSEvent(Mode mode = Mode::ManualReset);

    void Set() { event_->Set(); }
    void Reset() { event_->Reset(); }
    /// False when the time ran out.
    bool Wait(uint32_t milliseconds);

private:
    std::unique_ptr<platform::Event> event_;
};

}  // namespace dvrlink

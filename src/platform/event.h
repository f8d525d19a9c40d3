#pragma once

#include <cstdint>
#include <memory>

#include "platform/clock.h"

namespace dvrlink::platform {

/// A signal between threads. It may be destroyed as soon as a wait for it has ended.
class Event {
public:
    /// Null when the system refuses. An event without manual reset is cleared by the wait that it ends.
    static std::unique_ptr<Event> Create(bool manualReset, bool signalled);
    virtual ~Event() = default;

    virtual void Set() = 0;
    virtual void Reset() = 0;
    /// False when the time ran out.
    virtual bool Wait(uint32_t milliseconds) = 0;
};

}  // namespace dvrlink::platform

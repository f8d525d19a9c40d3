#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/clock.h"

namespace dvrlink::platform {

/// A handle to a thread. Destroying it, even on that thread, leaves the thread running.
class Thread {
public:
    /// Null when the system refuses. The routine must not throw; it is destroyed on the new thread before
    /// that counts as ended. The library stays loaded while the thread runs.
    static std::unique_ptr<Thread> Start(std::function<void()> routine);
    virtual ~Thread() = default;

    /// False when the thread has not ended in time. May be called again after it has.
    virtual bool Join(uint32_t milliseconds) = 0;
    /// The last resort against a thread that is stuck in foreign code. Does not wait.
    virtual void Terminate() = 0;
    virtual bool IsCurrent() const = 0;
};

/// At least 1.
unsigned ProcessorCount();

}  // namespace dvrlink::platform

#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/os/clock.h"
#include "platform/thread.h"

namespace dvrlink {

/// A handle to a thread; one thread uses it at a time. Closing it leaves the thread running, so a routine
/// holds its own references to what it uses.
class COSThread {
public:
    /// How long a thread that was asked to stop is given before it is terminated.
    static constexpr uint32_t kStopWaitMs = 10000;

    /// False when the system refuses. An exception that leaves the routine ends only that thread.
    [[nodiscard]] bool Create(std::function<void()> routine);
    /// False when the thread has not ended in time, or none was created.
    bool Wait(uint32_t milliseconds);
    void Terminate();
    void Close() { thread_.reset(); }
    bool IsCurrent() const { return thread_ && thread_->IsCurrent(); }

    /// Waits for a thread that was asked to stop, terminates it if it does not, and closes the handle.
    /// On that thread itself it only closes the handle. False when it was terminated, or none was created.
    bool Finish(uint32_t milliseconds = kStopWaitMs);

private:
    std::unique_ptr<platform::Thread> thread_;
};

}  // namespace dvrlink

#include "platform/event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dvrlink::platform {
namespace {

/// Any thread enters; `mutex_` guards the state.
class ConditionEvent final : public Event {
public:
    ConditionEvent(bool manualReset, bool signalled) : manualReset_(manualReset), signalled_(signalled) {}

    void Set() override {
        // Notifies under the lock, because the waiter may destroy the event as soon as it wakes.
        const std::lock_guard lock(mutex_);
        signalled_ = true;
        if (manualReset_) {
            ++releases_;
            changed_.notify_all();
        } else {
            changed_.notify_one();
        }
    }

    void Reset() override {
        const std::lock_guard lock(mutex_);
        signalled_ = false;
    }

    bool Wait(uint32_t milliseconds) override {
        std::unique_lock lock(mutex_);
        const auto released = [this, before = releases_] { return signalled_ || releases_ != before; };
        if (milliseconds == kWaitForever) {
            changed_.wait(lock, released);
        } else if (milliseconds > 0) {
            changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), released);
        }
        if (!released()) {
            return false;
        }
        if (!manualReset_) {
            signalled_ = false;
        }
        return true;
    }

private:
    const bool manualReset_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
    uint64_t releases_ = 0;  // lets a waiter see a Set that was reset before it woke
};

}  // namespace

std::unique_ptr<Event> Event::Create(bool manualReset, bool signalled) {
    return std::make_unique<ConditionEvent>(manualReset, signalled);
}

}  // namespace dvrlink::platform

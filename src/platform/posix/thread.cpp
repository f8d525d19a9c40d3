#include "platform/thread.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/event.h"

namespace dvrlink::platform {
namespace {

/// Blocks the asynchronous signals for a scope. A thread that is started in it inherits the mask, which
/// leaves the host's signals to the host's threads.
class SignalBlock {
public:
    SignalBlock() {
        sigset_t blocked;
        sigfillset(&blocked);
        for (const int fault : {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGSYS, SIGTRAP}) {
            sigdelset(&blocked, fault);
        }
        pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
    }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;
    ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_{};
};

/// Names the running thread by its end event; the system's identifiers are reused after a join.
thread_local const Event* currentThreadEnd = nullptr;

class PosixThread final : public Thread {
public:
    explicit PosixThread(std::function<void()> routine) : ended_(Event::Create(true, false)) {
        const SignalBlock block;
        thread_ = std::thread([routine = std::move(routine), ended = ended_]() mutable {
            currentThreadEnd = ended.get();
            routine();
            routine = nullptr;
            ended->Set();
        });
    }

    ~PosixThread() override {
        if (thread_.joinable()) {
            thread_.detach();
        }
    }

    bool Join(uint32_t milliseconds) override {
        if (!ended_->Wait(milliseconds)) {
            return false;
        }
        std::call_once(joined_, [this] { thread_.join(); });
        return true;
    }

    // The thread is abandoned. Cancelling it would unwind its stack, which aborts the whole process at the
    // first destructor or catch-all on the way.
    void Terminate() override {}

    bool IsCurrent() const override { return currentThreadEnd == ended_.get(); }

private:
    const std::shared_ptr<Event> ended_;
    std::thread thread_;
    std::once_flag joined_;
};

}  // namespace

std::unique_ptr<Thread> Thread::Start(std::function<void()> routine) {
    try {
        return std::make_unique<PosixThread>(std::move(routine));
    } catch (const std::system_error&) {
        return nullptr;
    }
}

unsigned ProcessorCount() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        return CPU_COUNT(&allowed);
    }
    return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace dvrlink::platform

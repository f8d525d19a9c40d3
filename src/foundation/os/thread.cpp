#include "foundation/os/thread.h"

#include <utility>

#include "foundation/os/print.h"

namespace dvrlink {

bool COSThread::Create(std::function<void()> routine) {
    thread_ = platform::Thread::Start([routine = std::move(routine)] {
        try {
            routine();
        } catch (...) {
            OSDebugPrint("A thread was ended by an exception\n");
        }
    });
    return thread_ != nullptr;
}

bool COSThread::Wait(uint32_t milliseconds) {
    return thread_ && thread_->Join(milliseconds);
}

void COSThread::Terminate() {
    if (thread_) {
        thread_->Terminate();
    }
}

bool COSThread::Finish(uint32_t milliseconds) {
    const bool ended = IsCurrent() || Wait(milliseconds);
    if (!ended) {
        Terminate();
    }
    Close();
    return ended;
}

}  // namespace dvrlink

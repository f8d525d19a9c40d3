#include "platform/thread.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/windows/kernel_handle.h"
#include "platform/windows/wine.h"

namespace dvrlink::platform {
namespace {

using Routine = std::function<void()>;

/// Keeps this code loaded until the process ends, so that no unload pulls it from under a thread or waits for
/// one under the loader lock. The pin is never undone: the compiler's runtime loses handles and a
/// thread-local slot at each unload, and aborts once the process has run out of slots.
bool PinThisModule() {
    static const wchar_t anchor = 0;
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN, &anchor,
                              &module);
}

DWORD WINAPI EndAtOnce(void*) {
    return 0;
}

/// Under Wine, the first thread of a process to end has the C library of the system below load its unwinder,
/// which holds that system's loader lock meanwhile. If the process exits just then, Wine stops that thread
/// inside the load, and the exit waits for the lock until Wine kills the process. So one thread ends here,
/// before any of ours can.
void EndAThreadUnderWine() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (RunsUnderWine()) {
            const KernelHandle thread(CreateThread(nullptr, 0, EndAtOnce, nullptr, 0, nullptr));
            if (thread) {
                WaitForSingleObject(thread.get(), INFINITE);
            }
        }
    });
}

DWORD WINAPI RunThread(void* parameter) {
    const std::unique_ptr<Routine> routine(static_cast<Routine*>(parameter));
    (*routine)();
    return 0;
}

class KernelThread final : public Thread {
public:
    bool Create(Routine routine) {
        auto handedOver = std::make_unique<Routine>(std::move(routine));
        handle_.reset(CreateThread(nullptr, 0, RunThread, handedOver.get(), 0, &id_));
        return handle_ && handedOver.release();
    }

    bool Join(uint32_t milliseconds) override {
        return WaitForSingleObject(handle_.get(), milliseconds) == WAIT_OBJECT_0;
    }
    void Terminate() override { TerminateThread(handle_.get(), 0); }
    bool IsCurrent() const override { return GetCurrentThreadId() == id_; }

private:
    KernelHandle handle_;
    DWORD id_ = 0;  // not reused while the handle is open
};

}  // namespace

std::unique_ptr<Thread> Thread::Start(std::function<void()> routine) {
    auto thread = std::make_unique<KernelThread>();
    EndAThreadUnderWine();
    return PinThisModule() && thread->Create(std::move(routine)) ? std::move(thread) : nullptr;
}

unsigned ProcessorCount() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return std::max<unsigned>(1, system.dwNumberOfProcessors);
}

}  // namespace dvrlink::platform

#include "platform/thread.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "platform/windows/kernel_handle.h"

namespace dvrlink::platform {
namespace {

struct ModuleReleaser {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using ModuleReference = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleReleaser>;

/// A counted reference to the module that holds this code.
ModuleReference ReferenceThisModule() {
    static const wchar_t anchor = 0;
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, &anchor, &module);
    return ModuleReference(module);
}

/// What a new thread takes over from its starter.
struct Launch {
    std::function<void()> routine;
    ModuleReference module;
};

DWORD WINAPI RunThread(void* parameter) {
    std::unique_ptr<Launch> launch(static_cast<Launch*>(parameter));
    launch->routine();
    HMODULE module = launch->module.release();
    launch.reset();
    // The host may have unloaded the library meanwhile, so the last reference must go without a return here.
    FreeLibraryAndExitThread(module, 0);
}

class KernelThread final : public Thread {
public:
    bool Create(std::function<void()> routine) {
        auto launch = std::make_unique<Launch>(Launch{std::move(routine), ReferenceThisModule()});
        handle_.reset(CreateThread(nullptr, 0, RunThread, launch.get(), 0, &id_));
        return handle_ && launch.release();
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
    return thread->Create(std::move(routine)) ? std::move(thread) : nullptr;
}

unsigned ProcessorCount() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return std::max<unsigned>(1, system.dwNumberOfProcessors);
}

}  // namespace dvrlink::platform

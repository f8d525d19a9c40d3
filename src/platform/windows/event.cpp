#include "platform/event.h"

#include <utility>

#include "platform/windows/kernel_handle.h"

namespace dvrlink::platform {
namespace {

class KernelEvent final : public Event {
public:
    explicit KernelEvent(KernelHandle handle) : handle_(std::move(handle)) {}

    void Set() override { SetEvent(handle_.get()); }
    void Reset() override { ResetEvent(handle_.get()); }
    bool Wait(uint32_t milliseconds) override {
        return WaitForSingleObject(handle_.get(), milliseconds) == WAIT_OBJECT_0;
    }

private:
    const KernelHandle handle_;
};

}  // namespace

std::unique_ptr<Event> Event::Create(bool manualReset, bool signalled) {
    KernelHandle handle(CreateEventW(nullptr, manualReset, signalled, nullptr));
    return handle ? std::make_unique<KernelEvent>(std::move(handle)) : nullptr;
}

}  // namespace dvrlink::platform

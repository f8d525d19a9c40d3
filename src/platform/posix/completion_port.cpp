#include "platform/completion_port.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/native_sockets.h"
#include "platform/posix/transfer.h"

namespace dvrlink::platform {
namespace {

class Descriptor {
public:
    explicit Descriptor(int number) : number_(number) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (number_ != -1) {
            close(number_);
        }
    }

    int Get() const { return number_; }

private:
    const int number_;
};

/// What is pending on one descriptor number; `mutex` guards it.
///
/// A slot outlives its socket and serves the next one that gets the number. An event that was fetched just
/// before a close therefore finds either nothing pending, or the new socket's own operation, which it may
/// harmlessly try early.
struct Slot {
    std::mutex mutex;
    int descriptor = -1;
    IoOperation* receive = nullptr;
    IoOperation* send = nullptr;
    std::optional<Endpoint> source;  // of the pending SendTo
};

Transfer Perform(const Slot& slot, IoOperation& operation) {
    switch (operation.kind) {
    case IoOperation::Kind::Receive:
        return ReceiveBytes(slot.descriptor, operation.buffer);
    case IoOperation::Kind::ReceiveFrom:
        return ReceiveDatagram(slot.descriptor, operation.buffer, operation.peer);
    case IoOperation::Kind::Send:
        return SendBytes(slot.descriptor, operation.buffer);
    case IoOperation::Kind::SendTo:
        return SendDatagram(slot.descriptor, operation.buffer, operation.peer, slot.source);
    }
    return {.error = EINVAL};
}

/// Takes the operation off its slot unless it has to wait on.
std::optional<Completion> TryToFinish(const Slot& slot, IoOperation*& pending) {
    if (!pending) {
        return std::nullopt;
    }
    const Transfer transfer = Perform(slot, *pending);
    if (transfer.outcome == Transfer::Outcome::WouldBlock) {
        return std::nullopt;
    }
    return Completion{std::exchange(pending, nullptr), transfer.bytes, transfer.error};
}

/// A post arms its socket for one event, and the waiter that gets the event does the transfer. A waiter takes
/// one event at a time from the kernel's first-in, first-out list, so a busy socket cannot starve the others
/// and no event is stuck behind a thread that is held up.
///
/// Any thread enters. `slotsMutex_` guards the table and `finishedMutex_` the queue, which is locked after a
/// slot.
class EpollPort final : public CompletionPort {
public:
    bool Open() {
        epoll_event event{.events = EPOLLIN, .data = {.ptr = nullptr}};
        return epoll_ctl(epoll_.Get(), EPOLL_CTL_ADD, finishedCount_.Get(), &event) == 0;
    }

    bool Associate(Socket& socket) override {
        Slot& slot = MakeSlot(socket);
        const std::lock_guard lock(slot.mutex);
        slot.descriptor = Native(socket);
        return Arm(slot, EPOLL_CTL_ADD) == 0;
    }

    int Post(Socket& socket, IoOperation& operation) override {
        Slot* slot = FindSlot(socket);
        if (!slot) {
            return EBADF;
        }
        const std::lock_guard lock(slot->mutex);
        IoOperation*& pending = operation.IsSend() ? slot->send : slot->receive;
        if (pending) {
            return EALREADY;
        }
        if (operation.kind == IoOperation::Kind::SendTo) {
            slot->source = socket.LocalEndpoint();
        }
        pending = &operation;
        const int error = Arm(*slot, EPOLL_CTL_MOD);
        if (error != 0) {
            pending = nullptr;
        }
        return error;
    }

    void Close(Socket& socket) override {
        Slot* slot = FindSlot(socket);
        if (!slot) {
            socket.Close();
            return;
        }
        const std::lock_guard lock(slot->mutex);
        // Closing alone would leave the socket in the set while a forked child holds a copy of it.
        epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, slot->descriptor, nullptr);
        socket.Close();
        FailPending(*slot, ECANCELED);
    }

    Completion Wait() override {
        for (;;) {
            epoll_event event{};
            if (epoll_wait(epoll_.Get(), &event, 1, -1) != 1) {
                continue;
            }
            auto* slot = static_cast<Slot*>(event.data.ptr);
            if (const std::optional<Completion> completion = slot ? Serve(*slot, event.events) : Dequeue()) {
                return *completion;
            }
        }
    }

    void PostEmpty() override { Enqueue({}); }

private:
    Slot& MakeSlot(const Socket& socket) {
        const std::lock_guard lock(slotsMutex_);
        return slots_[Native(socket)];
    }

    Slot* FindSlot(const Socket& socket) {
        const std::lock_guard lock(slotsMutex_);
        const auto found = slots_.find(Native(socket));
        return found != slots_.end() ? &found->second : nullptr;
    }

    /// 0 or the system's error code.
    int Arm(Slot& slot, int command) {
        const uint32_t wanted = (slot.receive ? EPOLLIN : 0U) | (slot.send ? EPOLLOUT : 0U);
        epoll_event event{.events = wanted | EPOLLONESHOT, .data = {.ptr = &slot}};
        return epoll_ctl(epoll_.Get(), command, slot.descriptor, &event) == 0 ? 0 : errno;
    }

    std::optional<Completion> Serve(Slot& slot, uint32_t events) {
        constexpr uint32_t kBroken = EPOLLERR | EPOLLHUP;
        const std::lock_guard lock(slot.mutex);
        const auto received = events & (EPOLLIN | kBroken) ? TryToFinish(slot, slot.receive) : std::nullopt;
        const auto sent = events & (EPOLLOUT | kBroken) ? TryToFinish(slot, slot.send) : std::nullopt;
        if (received && sent) {
            Enqueue(*sent);
        }
        if (slot.receive || slot.send) {
            if (const int error = Arm(slot, EPOLL_CTL_MOD)) {
                FailPending(slot, error);
            }
        }
        return received ? received : sent;
    }

    void FailPending(Slot& slot, int error) {
        for (IoOperation** pending : {&slot.receive, &slot.send}) {
            if (*pending) {
                Enqueue({.operation = std::exchange(*pending, nullptr), .error = error});
            }
        }
    }

    void Enqueue(const Completion& completion) {
        const std::lock_guard lock(finishedMutex_);
        finished_.push_back(completion);
        eventfd_write(finishedCount_.Get(), 1);
    }

    /// Nothing when another waiter was quicker.
    std::optional<Completion> Dequeue() {
        const std::lock_guard lock(finishedMutex_);
        eventfd_t one = 0;
        if (eventfd_read(finishedCount_.Get(), &one) != 0) {
            return std::nullopt;
        }
        const Completion completion = finished_.front();
        finished_.pop_front();
        return completion;
    }

    const Descriptor epoll_{epoll_create1(EPOLL_CLOEXEC)};
    std::mutex slotsMutex_;
    std::unordered_map<int, Slot> slots_;

    // Completions that no socket event will carry, and their count as a descriptor in the set.
    std::mutex finishedMutex_;
    std::deque<Completion> finished_;
    const Descriptor finishedCount_{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE)};
};

}  // namespace

std::unique_ptr<CompletionPort> CompletionPort::Create() {
    auto port = std::make_unique<EpollPort>();
    return port->Open() ? std::move(port) : nullptr;
}

}  // namespace dvrlink::platform

#include "sdk/message_queue.h"

#include <algorithm>

#include "foundation/os/seam.h"
#include "sdk/handle_table.h"

namespace dvrlink {
namespace {

size_t SizeOf(const AlarmMsgRecord& record) {
    return sizeof(record) + record.message.size();
}

}  // namespace

void CMessageQueue::PushMessage(AlarmMsgRecord record) {
    const std::lock_guard lock(mutex_);
    size_t& backlog = backlogBytes_[record.login];
    if (backlog < kBacklogBytesPerDevice) {
        messages_.push_front(std::move(record));
        backlog += SizeOf(messages_.front());
        changed_.notify_all();
    }
}

void CMessageQueue::PushDisconnection(CDvrDevice& device) {
    const std::lock_guard lock(mutex_);
    if (device.IsLoggingOut() || !device.TakeLoss()) {
        return;
    }
    Disconnection& lost = disconnections_.emplace_back(Disconnection{.device = Ref(&device)});
    const DvrHandle login = HandleOf(device);
    for (auto record = messages_.begin(); record != messages_.end();) {
        const auto next = std::next(record);
        if (record->login == login) {
            lost.messages.splice(lost.messages.end(), messages_, record);
        }
        record = next;
    }
    changed_.notify_all();
}

void CMessageQueue::PurgeMessages(const CDvrDevice& device) {
    std::unique_lock lock(mutex_);
    disconnections_.remove_if([&](const Disconnection& lost) { return lost.device.Get() == &device; });
    messages_.remove_if([&](const AlarmMsgRecord& record) { return record.login == HandleOf(device); });
    backlogBytes_.erase(HandleOf(device));
    AwaitDeliveriesIf(
        lock, [login = HandleOf(device)](const Delivery& delivery) { return delivery.login == login; });
}

void CMessageQueue::AwaitDeliveries(Kind kind) {
    std::unique_lock lock(mutex_);
    AwaitDeliveriesIf(lock, [kind](const Delivery& delivery) { return delivery.kind == kind; });
}

void CMessageQueue::ForgetDeliveries() {
    const std::lock_guard lock(mutex_);
    deliveries_.clear();
    forgotten_ = true;
    delivered_.notify_all();
}

template <typename Predicate>
void CMessageQueue::AwaitDeliveriesIf(std::unique_lock<std::mutex>& lock, Predicate matches) {
    const auto awaited = [&] {
        return std::ranges::any_of(deliveries_, [&](const Delivery& delivery) {
            return delivery.dispatcher != std::this_thread::get_id() && matches(delivery);
        });
    };
    if (awaited()) {
        lock.unlock();
        OSReachSeam("messages.await_delivery");
        lock.lock();
        delivered_.wait(lock, [&] { return !awaited(); });
    }
}

uint64_t CMessageQueue::BeginRun() {
    const std::lock_guard lock(mutex_);
    begun_ = run_;
    forgotten_ = false;
    return run_;
}

void CMessageQueue::EndRun() {
    const std::lock_guard lock(mutex_);
    ++run_;
    changed_.notify_all();
}

CMessageQueue::Item CMessageQueue::WaitForNext(uint64_t run) {
    const std::thread::id dispatcher = std::this_thread::get_id();
    std::unique_lock lock(mutex_);
    if (std::erase_if(deliveries_,
                      [&](const Delivery& delivery) { return delivery.dispatcher == dispatcher; })) {
        delivered_.notify_all();
    }
    changed_.wait(lock, [&] { return run != run_ || !disconnections_.empty() || !messages_.empty(); });
    Item item = Take(run);
    if (forgotten_) {
        return item;
    }
    if (const auto* lost = std::get_if<Ref<CDvrDevice>>(&item)) {
        deliveries_.push_back({dispatcher, Kind::Loss, HandleOf(**lost)});
    } else if (const auto* record = std::get_if<AlarmMsgRecord>(&item)) {
        deliveries_.push_back({dispatcher, Kind::Message, record->login});
    }
    return item;
}

CMessageQueue::Item CMessageQueue::Take(uint64_t run) {
    if (run != begun_) {
        return Quit{.superseded = true};
    }
    const bool ended = run != run_;
    if (!disconnections_.empty()) {
        Disconnection& first = disconnections_.front();
        if (!ended && !first.messages.empty()) {
            return TakeFirst(first.messages);
        }
        for (const AlarmMsgRecord& dropped : first.messages) {
            Uncount(dropped);
        }
        Ref<CDvrDevice> lost = std::move(first.device);
        disconnections_.pop_front();
        return lost;
    }
    if (ended) {
        return Quit{};
    }
    return TakeFirst(messages_);
}

AlarmMsgRecord CMessageQueue::TakeFirst(std::list<AlarmMsgRecord>& records) {
    AlarmMsgRecord record = std::move(records.front());
    records.pop_front();
    Uncount(record);
    return record;
}

void CMessageQueue::Uncount(const AlarmMsgRecord& record) {
    backlogBytes_[record.login] -= SizeOf(record);
}

}  // namespace dvrlink

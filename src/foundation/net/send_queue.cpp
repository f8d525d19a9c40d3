#include "foundation/net/send_queue.h"

#include "foundation/os/clock.h"
#include "foundation/os/print.h"

namespace dvrlink {

using Outcome = platform::Transfer::Outcome;

SendResult CSendQueue::Send(CPerHandleData& key, SendQueueItem item, Finished& finished) {
    const std::lock_guard lock(mutex_);
    if (refused_) {
        return SendResult::NotConnected;
    }
    if (items_.size() > kLimit + 1) {
        return SendResult::QueueFull;
    }
    items_.push_back(std::move(item));
    return items_.size() > 1 || Pump(key, finished) ? SendResult::Sent : SendResult::Failed;
}

void CSendQueue::Refuse() {
    if (!refused_) {
        refusedAt_ = OSGetTickCount();
        refused_ = true;
    }
}

std::optional<uint32_t> CSendQueue::RefusingSince() const {
    return refused_ ? std::optional<uint32_t>(refusedAt_) : std::nullopt;
}

void CSendQueue::OnSent(CPerHandleData& key, size_t bytes, Finished& finished) {
    const std::lock_guard lock(mutex_);
    if (bytes == 0) {
        Fail(key);
    } else {
        Advance(bytes, finished);
    }
    Pump(key, finished);
}

// Sends until the queue is empty or its first item is posted. False when a send failed on the way.
bool CSendQueue::Pump(CPerHandleData& key, Finished& finished) {
    bool allSent = true;
    while (!items_.empty()) {
        const ByteSpan rest = items_.front().buffer->GetBuffer().subspan(sent_);
        const platform::Transfer transfer = destination_ ? key.SendTo(rest, *destination_) : key.Send(rest);
        if (transfer.outcome == Outcome::Done) {
            Advance(transfer.bytes, finished);
            continue;
        }
        const bool mustWait = transfer.outcome == Outcome::WouldBlock;
        const int error = mustWait ? PostRest(key) : transfer.error;
        if (mustWait && error == 0) {
            break;
        }
        if (!destination_) {
            OSPrint("post send failed---------%d\n", error);
        }
        Fail(key);
        allSent = false;
    }
    return allSent;
}

int CSendQueue::PostRest(CPerHandleData& key) {
    using Kind = platform::IoOperation::Kind;
    const auto record =
        MakeRef<CPerIoData>(destination_ ? Kind::SendTo : Kind::Send, items_.front().buffer, sent_);
    record->peer = destination_.value_or(platform::Endpoint{});
    return key.Post(*record);
}

void CSendQueue::Advance(size_t bytes, Finished& finished) {
    sent_ += bytes;
    if (sent_ == items_.front().buffer->GetSize()) {
        finished.push_back(items_.front().sendId);
        items_.pop_front();
        sent_ = 0;
    }
}

void CSendQueue::Fail(CPerHandleData& key) {
    sent_ = 0;
    if (destination_) {
        items_.pop_front();
        return;
    }
    Refuse();
    items_.clear();
    key.Shutdown(platform::Socket::Ending::Sending);
}

}  // namespace dvrlink

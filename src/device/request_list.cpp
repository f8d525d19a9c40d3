#include "device/request_list.h"

namespace dvrlink {
namespace {

using Lock = MirelTools::CReadWriteMutexLock;

constexpr uint32_t kStreamControlId = 0;

uint32_t ReplyIdOf(uint32_t requestId, bool control) {
    return control ? requestId + 1 : requestId;
}

}  // namespace

/// Numbers the one request that Send sends.
class CRequestList::Counter final : public IRequestNumbering {
public:
    Counter(CRequestList& list, bool control, const Ref<CDvrRequestChannel>& channel)
        : list_(list), control_(control), channel_(channel) {}

    uint32_t Number(uint16_t command) override {
        const std::lock_guard lock(list_.idZeroMutex_);
        sent = Sent{list_.FreeId(command, control_), command, control_};
        if (sent->id == kStreamControlId && control_ && channel_) {
            list_.atIdZero_ = {channel_, command};
        }
        return sent->id;
    }

    std::optional<Sent> sent;

private:
    CRequestList& list_;
    const bool control_;
    const Ref<CDvrRequestChannel>& channel_;
};

bool CRequestList::Send(RequestTarget to, const RequestRoute& route, const RequestSender& send,
                        Ref<CDvrRequestChannel> channel) {
    const Lock lock(mutex_, Lock::Write);
    Counter counter(*this, route.type == DVR_CHANNEL_CONTROL, channel);
    to.numbering = &counter;
    if (!send(to) || !counter.sent) {
        if (channel) {
            ForgetIdZero(*channel);
        }
        return false;
    }
    latest_ = counter.sent;
    nextId_ = latest_->id + 1;
    if (channel) {
        requests_.emplace(latest_->id, Entry{std::move(channel), latest_->command});
    }
    return true;
}

uint32_t CRequestList::FreeId(uint16_t command, bool control) const {
    uint32_t id = nextId_;
    // After the counter has wrapped, a write that waits without limit may still hold its id.
    while (requests_.contains(id) || MayStillBeAnswered(command, ReplyIdOf(id, control))) {
        ++id;
    }
    return id;
}

// Ids only grow, so only the latest request and the stream requests can be answered under an id that the
// counter is yet to give: so is a PTZ command, which nobody waits for, under that of a read that follows.
bool CRequestList::MayStillBeAnswered(uint16_t command, uint32_t replyId) const {
    if (replyId == ReplyIdOf(kStreamControlId, true) && steered_.contains(command)) {
        return true;
    }
    return latest_ && latest_->command == command && ReplyIdOf(latest_->id, latest_->control) == replyId;
}

uint32_t CRequestList::TakeTurnAtIdZero(uint16_t command) {
    for (;;) {
        Ref<CDvrRequestChannel> waiting;
        {
            const std::lock_guard lock(idZeroMutex_);
            if (!atIdZero_.channel || atIdZero_.command != command || atIdZero_.channel->HasEnded()) {
                // From here on the counter gives no control request of this command the id 0.
                steered_.insert(command);
                return kStreamControlId;
            }
            waiting = atIdZero_.channel;
        }
        waiting->AwaitEnd();
    }
}

void CRequestList::ForgetIdZero(const CDvrChannel& channel) {
    const std::lock_guard lock(idZeroMutex_);
    if (atIdZero_.channel.Get() == &channel) {
        atIdZero_.channel = nullptr;
    }
}

Ref<CDvrRequestChannel> CRequestList::Find(uint32_t requestId, uint16_t replyCommand) {
    const Lock lock(mutex_, Lock::Read);
    const auto found = requests_.find(requestId);
    if (found == requests_.end() || ReplyTo(found->second.command) != replyCommand) {
        return nullptr;
    }
    return found->second.channel;
}

Ref<CDvrRequestChannel> CRequestList::FindCollecting() {
    const Lock lock(mutex_, Lock::Read);
    const auto found = std::ranges::find_if(
        requests_, [](const auto& entry) { return entry.second.channel->IsCollecting(); });
    return found == requests_.end() ? nullptr : found->second.channel;
}

void CRequestList::Remove(const CDvrChannel& channel) {
    {
        const Lock lock(mutex_, Lock::Write);
        std::erase_if(requests_, [&](const auto& entry) { return entry.second.channel.Get() == &channel; });
    }
    ForgetIdZero(channel);
}

std::vector<Ref<CDvrChannel>> CRequestList::All() {
    const Lock lock(mutex_, Lock::Read);
    std::vector<Ref<CDvrChannel>> channels;
    channels.reserve(requests_.size());
    for (const auto& entry : requests_) {
        channels.emplace_back(entry.second.channel);
    }
    return channels;
}

}  // namespace dvrlink

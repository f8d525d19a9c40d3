#include "device/request_list.h"

namespace dvrlink {
namespace {

using Lock = MirelTools::CReadWriteMutexLock;

}  // namespace

/// Numbers the one request that Send sends.
class CRequestList::Counter final : public IRequestNumbering {
public:
    explicit Counter(const CRequestList& list) : list_(list) {}

    uint32_t Number(uint16_t command) override {
        sent = Sent{list_.FreeId(), command};
        return sent->id;
    }

    std::optional<Sent> sent;

private:
    const CRequestList& list_;
};

bool CRequestList::Send(RequestTarget to, const RequestSender& send, Ref<CDvrRequestChannel> channel) {
    const Lock lock(mutex_, Lock::Write);
    Counter counter(*this);
    to.numbering = &counter;
    if (!send(to) || !counter.sent) {
        return false;
    }
    nextId_ = counter.sent->id + 1;
    if (channel) {
        requests_.emplace(counter.sent->id, Entry{std::move(channel), counter.sent->command});
    }
    return true;
}

uint32_t CRequestList::FreeId() const {
    uint32_t id = nextId_;
    // After the counter has wrapped, a write that waits without limit may still hold its id.
    while (requests_.contains(id)) {
        ++id;
    }
    return id;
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
    const Lock lock(mutex_, Lock::Write);
    std::erase_if(requests_, [&](const auto& entry) { return entry.second.channel.Get() == &channel; });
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

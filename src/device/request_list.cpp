#include "device/request_list.h"

namespace dvrlink {

using Lock = MirelTools::CReadWriteMutexLock;

bool CRequestList::Send(RequestTarget to, const RequestSender& send, Ref<CDvrRequestChannel> channel) {
    const Lock lock(mutex_, Lock::Write);
    // After the counter has wrapped, a write that waits without limit may still hold its id.
    while (requests_.contains(nextId_)) {
        ++nextId_;
    }
    to.requestId = nextId_;
    if (!send(to)) {
        return false;
    }
    ++nextId_;
    if (channel) {
        requests_.emplace(to.requestId, std::move(channel));
    }
    return true;
}

Ref<CDvrRequestChannel> CRequestList::Find(uint32_t requestId) {
    const Lock lock(mutex_, Lock::Read);
    const auto found = requests_.find(requestId);
    return found == requests_.end() ? nullptr : found->second;
}

Ref<CDvrRequestChannel> CRequestList::FindCollecting() {
    const Lock lock(mutex_, Lock::Read);
    const auto found =
        std::ranges::find_if(requests_, [](const auto& entry) { return entry.second->IsCollecting(); });
    return found == requests_.end() ? nullptr : found->second;
}

void CRequestList::Remove(const CDvrChannel& channel) {
    const Lock lock(mutex_, Lock::Write);
    std::erase_if(requests_, [&](const auto& entry) { return entry.second.Get() == &channel; });
}

std::vector<Ref<CDvrChannel>> CRequestList::All() {
    const Lock lock(mutex_, Lock::Read);
    std::vector<Ref<CDvrChannel>> channels;
    channels.reserve(requests_.size());
    for (const auto& entry : requests_) {
        channels.emplace_back(entry.second);
    }
    return channels;
}

}  // namespace dvrlink

#include "device/request_list.h"

#include <algorithm>

#include "device/commands.h"

namespace dvrlink {
namespace {

using Lock = MirelTools::CReadWriteMutexLock;

// The requests that steer or stop a stream carry id 0 whatever the counter says, and are answered under id 1,
// as a control request of their command under id 0 would be. The counter keeps that id to them, so that no
// reply is taken for another's and none of them has to wait for an answer to come first.
constexpr uint32_t kStreamControlId = 0;
constexpr uint16_t kStreamControlCommands[] = {kCmdLiveControl, kCmdPlayBackControl, kCmdTalkControl};

bool IsKeptForStreamControls(uint16_t command, uint32_t id, bool control) {
    return control && id == kStreamControlId && std::ranges::count(kStreamControlCommands, command) != 0;
}

uint32_t ReplyIdOf(uint32_t requestId, bool control) {
    return control ? requestId + 1 : requestId;
}

}  // namespace

/// Numbers the one request that Send sends.
class CRequestList::Counter final : public IRequestNumbering {
public:
    Counter(const CRequestList& list, bool control) : list_(list), control_(control) {}

    uint32_t Number(uint16_t command) override {
        sent = Sent{list_.FreeId(command, control_), command, control_};
        return sent->id;
    }

    std::optional<Sent> sent;

private:
    const CRequestList& list_;
    const bool control_;
};

bool CRequestList::Send(RequestTarget to, const RequestRoute& route, const RequestSender& send,
                        Ref<CDvrRequestChannel> channel) {
    const Lock lock(mutex_, Lock::Write);
    Counter counter(*this, route.type == DVR_CHANNEL_CONTROL);
    to.numbering = &counter;
    if (!send(to) || !counter.sent) {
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
    while (requests_.contains(id) || IsKeptForStreamControls(command, id, control) ||
           MayStillBeAnswered(command, ReplyIdOf(id, control))) {
        ++id;
    }
    return id;
}

// Ids only grow, so only the latest request can be answered under an id that the counter is yet to give: so
// is a PTZ command, which nobody waits for, under that of a read that follows.
bool CRequestList::MayStillBeAnswered(uint16_t command, uint32_t replyId) const {
    return latest_ && latest_->command == command && ReplyIdOf(latest_->id, latest_->control) == replyId;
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

#include "device/multicast_receivers.h"

namespace dvrlink {

bool CMulticastReceivers::Join(uint32_t streamKind, uint32_t camera,
                               const std::optional<MulticastGroup>& group, SocketDataCallback callback) {
    const std::lock_guard lock(mutex_);
    auto receiver = std::ranges::find_if(receivers_, [&](const Receiver& candidate) {
        return candidate.streamKind == streamKind && (!group || candidate.group == *group);
    });
    if (receiver == receivers_.end()) {
        if (!group) {
            return true;
        }
        Owned client(MakeRef<CMulticastClient>());
        if (!client->Open(group->address, group->port)) {
            return false;
        }
        receiver = receivers_.insert(receivers_.end(), {streamKind, *group, std::move(client)});
    }
    receiver->client->SetCallback(camera, std::move(callback));
    return true;
}

void CMulticastReceivers::Leave(uint32_t camera) {
    std::list<Receiver> unused;
    const std::lock_guard lock(mutex_);
    for (auto next = receivers_.begin(); next != receivers_.end();) {
        const auto receiver = next++;
        receiver->client->SetCallback(camera, nullptr);
        if (!receiver->client->HasCallbacks()) {
            unused.splice(unused.end(), receivers_, receiver);
        }
    }
}

}  // namespace dvrlink

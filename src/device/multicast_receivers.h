#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/net/multicast_client.h"

namespace dvrlink {

struct MulticastGroup {
    std::string address;
    uint16_t port = 0;

    bool operator==(const MulticastGroup&) const = default;
};

/// A device's multicast receivers. Live views of one stream kind and group share one, and it closes with
/// the last of them. `mutex_` guards the list and is not held while a receiver closes.
class CMulticastReceivers {
public:
    static constexpr uint32_t kStreamKinds = 4;

    /// Sends a camera channel's frames to the callback. Without a group, that of another view of the kind
    /// serves; if there is none, the video can only come over the view's connection. False when the group
    /// cannot be joined.
    bool Join(uint32_t streamKind, uint32_t camera, const std::optional<MulticastGroup>& group,
              SocketDataCallback callback);
    void Leave(uint32_t camera);

private:
    struct Receiver {
        uint32_t streamKind;
        MulticastGroup group;
        Owned<CMulticastClient> client;
    };

    std::mutex mutex_;
    std::list<Receiver> receivers_;
};

}  // namespace dvrlink

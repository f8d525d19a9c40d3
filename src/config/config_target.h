#pragma once

#include <cstdint>

namespace dvrlink {

constexpr int32_t kAllChannels = -1;
/// One configuration type has a second value that addresses all channels.
constexpr int32_t kAllChannelsAlias = -2;

/// What a read or a write is about.
struct ConfigTarget {
    uint16_t command = 0;
    uint32_t subType = 0;
    int32_t channel = kAllChannels;
};

/// What the bytes of a request or a reply depend on, besides their target.
struct DeviceTraits {
    uint32_t protocolFlag = 0;  // the DeviceProtocolFlag of the login
    uint32_t channelTotal = 0;  // the channels that it has, of both counts

    bool IsLegacy() const { return protocolFlag == 0; }
};

}  // namespace dvrlink

#pragma once

#include <string>

#include "support/sockets.h"

namespace dvrlink::test {

struct DeviceOptions {
    std::string address = kLoopback;  // or kLoopbackV6
    uint16_t port = 0;                // 0 takes a free one
    bool legacy = false;              // reports protocol flag 0, not 1
    uint32_t firstChannels = 4;
    uint32_t secondChannels = 0;
    uint32_t deviceWord = 0;
    std::string version = "V2.00.R01";
    bool recordRequests = true;
    size_t streamFrameSize = 8192;  // the body size of live, playback and download frames
    // Keeps a connection open when the host stops sending, as many devices do.
    bool ignoresTheHostsEnd = false;
};

}  // namespace dvrlink::test

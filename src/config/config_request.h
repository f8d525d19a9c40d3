#pragma once

#include <cstdint>
#include <optional>

#include "foundation/net/frame.h"

namespace dvrlink {

/// What follows the header of a write's frame.
struct ConfigRequest {
    std::optional<DvrCmdSubHead> subHead;
    ByteVector body;
};

inline ConfigRequest SubTypedRequest(uint32_t subType, int32_t channel, ByteVector body) {
    return {DvrCmdSubHead{.subType = subType, .camera = static_cast<uint32_t>(channel)}, std::move(body)};
}

}  // namespace dvrlink

#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "foundation/net/frame.h"

namespace dvrlink {

/// A device's answer to one request, decoded.
struct DvrReply {
    uint32_t status = kStatusSuccess;
    uint32_t value = 0;  // the head's value word, or a count that the decoder took
    ByteVector data;
    bool malformed = false;  // the request fails with NET_SDK_DATA_ERROR

    static DvrReply Malformed() { return {.malformed = true}; }
};

/// Turns the body of a reply frame into the answer. Nothing means that the frame is no answer, and the
/// request goes on waiting. Runs on a delivery thread, for one frame of a request at a time.
using ReplyDecoder = std::function<std::optional<DvrReply>(ByteSpan body)>;

}  // namespace dvrlink

#pragma once

#include <cstdint>
#include <optional>

#include "foundation/os/bytes.h"
#include "foundation/os/device_status.h"

namespace dvrlink {

constexpr uint8_t kFrameStartByte = 0xFF;
/// The one command that the sockets know: they set its reply aside.
constexpr uint16_t kCmdLogin = 1000;

/// Begins every frame, in both directions.
struct DvrCmdHead {
    uint8_t start = kFrameStartByte;
    uint8_t flag = 0;
    uint8_t mark1 = 0;
    uint8_t mark2 = 0;
    uint32_t sessionId = 0;
    uint32_t requestId = 0;
    uint8_t camera = 0;
    uint8_t endFlag = 0;
    uint16_t command = 0;
    uint32_t length = 0;  // of all that follows
};
static_assert(sizeof(DvrCmdHead) == 20);

/// Follows the header in requests that address a sub-function or a camera channel.
struct DvrCmdSubHead {
    uint32_t sessionId = 0;
    uint32_t subType = 0;
    uint32_t camera = 0;
};
static_assert(sizeof(DvrCmdSubHead) == 12);

/// Begins the body of a reply.
struct DvrReplyHead {
    uint32_t unused = 0;
    uint32_t status = kStatusSuccess;
    uint32_t subType = 0;  // echoes the request's
    uint32_t value = 0;    // a record count or a length
};
static_assert(sizeof(DvrReplyHead) == 16);

constexpr uint16_t ReplyTo(uint16_t command) {
    return static_cast<uint16_t>(command + 1);
}

inline ByteSpan FrameBody(ByteSpan frame) {
    return Slice(frame, sizeof(DvrCmdHead));
}

/// What follows the head of a reply's body.
inline ByteSpan ReplyPayload(ByteSpan body) {
    return Slice(body, sizeof(DvrReplyHead));
}

/// Joins the parts of a frame. The header's length and the sub-header's session id are filled in here.
ByteVector PackCmdFrame(DvrCmdHead head, std::optional<DvrCmdSubHead> subHead = {}, ByteSpan body = {});

}  // namespace dvrlink

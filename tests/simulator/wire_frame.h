#pragma once

#include <cstdint>

#include "support/bytes.h"

namespace dvrlink::test {

constexpr size_t kWireHeaderSize = 20;
constexpr uint32_t kWireSuccess = 100;

/// A frame in either direction. The start byte and the length are not kept: they follow from the rest.
struct WireFrame {
    uint8_t flag = 0;
    uint8_t mark1 = 0;
    uint8_t mark2 = 0;
    uint32_t session = 0;
    uint32_t requestId = 0;
    uint8_t camera = 0;
    uint8_t endFlag = 0;
    uint16_t command = 0;
    Bytes body;  // all that follows the header

    bool operator==(const WireFrame&) const = default;
};

Bytes EncodeFrame(const WireFrame& frame);

/// Takes everything after the header as the body.
WireFrame DecodeFrame(ByteView bytes);

/// The size of the whole frame that `header` begins.
size_t AnnouncedFrameSize(ByteView header);

/// The body of a reply or of a push such as an alarm: a 16-byte head, then the payload.
struct ReplyBody {
    uint32_t status = kWireSuccess;
    uint32_t subType = 0;
    uint32_t value = 0;
    Bytes payload;
};

Bytes EncodeReply(const ReplyBody& reply);

}  // namespace dvrlink::test

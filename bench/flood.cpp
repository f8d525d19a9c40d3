/*
 * Sends and checks numbered frames over a fixed filling. The sender encodes a batch once and then
 * rewrites only the stamps before each send, counting up from 0. The checker keeps its own count
 * and expects each frame to match it, so loss, repetition and reordering all show up as a wrong
 * number. The top bit of a stamp marks the last frame and is masked off before the comparison.
 */
#include "bench/flood.h"

#include <algorithm>
#include <cstring>

#include "bench/report.h"
#include "simulator/protocol.h"

namespace dvrlink::bench {
namespace {

using Stamp = uint64_t;

constexpr double kFloodSeconds = 1.5;
// Large sends keep the device's cost down to the system's own copying.
constexpr size_t kFramesPerSend = 32;
constexpr size_t kWireSize = test::kWireHeaderSize + kFloodFrameSize;
// 8192 - 8 = 8184, so the filling that stays intact is bytes 8 to 8183.
constexpr size_t kEndStampOffset = kFloodFrameSize - sizeof(Stamp);
constexpr Stamp kLastFrameBit = Stamp{1} << 63;

const test::Bytes& Filling() {
    static const test::Bytes filling = test::PatternBytes(kFloodFrameSize);
    return filling;
}

void WriteStamps(uint8_t* body, Stamp stamp) {
    // Copied in the machine's own byte order, which suits a device and readers that run on one
    // machine. The copy also needs no alignment of the body.
    std::memcpy(body, &stamp, sizeof(stamp));
    std::memcpy(body + kEndStampOffset, &stamp, sizeof(stamp));
}

Stamp ReadStamp(test::ByteView body, size_t offset) {
    Stamp stamp = 0;
    std::memcpy(&stamp, &body[offset], sizeof(stamp));
    return stamp;
}

bool HoldsFilling(test::ByteView body) {
    return std::equal(&body[sizeof(Stamp)], &body[kEndStampOffset], &Filling()[sizeof(Stamp)]);
}

}  // namespace

void SendFlood(test::Link& link, uint8_t camera) {
    const test::Bytes frame = test::EncodeFrame({.session = link.Session(),
                                                 .camera = camera,
                                                 .command = test::protocol::kLiveData,
                                                 .body = Filling()});
    test::Bytes batch;
    for (size_t index = 0; index < kFramesPerSend; ++index) {
        batch.insert(batch.end(), frame.begin(), frame.end());
    }
    const Stopwatch stopwatch;
    Stamp number = 0;
    while (stopwatch.Seconds() < kFloodSeconds && link.IsOpen()) {
        // Starts at the first body and steps over one body and the next header at a time.
        for (size_t body = test::kWireHeaderSize; body < batch.size(); body += kWireSize) {
            WriteStamps(&batch[body], number++);
        }
        link.SendRaw(batch);
    }
    // The last frame continues the count: after two batches it is number 64, the 65th frame. It
    // reuses the batch's first slot, and only that slot is sent.
    WriteStamps(&batch[test::kWireHeaderSize], number | kLastFrameBit);
    link.SendRaw(std::span(batch).first(kWireSize));
}

void FloodChecker::Take(test::ByteView body) {
    // This also catches the empty body of an ended connection, which would otherwise keep a reader
    // looping.
    Require(body.size() == kFloodFrameSize, "a live frame has the wrong size");
    const Stamp stamp = ReadStamp(body, 0);
    Require((stamp & ~kLastFrameBit) == frames_++, "a live frame was lost or repeated");
    Require(ReadStamp(body, kEndStampOffset) == stamp && (depth_ == Depth::kStamps || HoldsFilling(body)),
            "a live frame is damaged");
    if ((stamp & kLastFrameBit) != 0) {
        // Set after the frame has been counted, so a thread that sees Ended also sees the final
        // frames_, which is not atomic itself.
        ended_ = true;
    }
}

}  // namespace dvrlink::bench

#pragma once

#include <cstdint>

#include "fuzz/support/input.h"
#include "fuzz/support/network.h"

namespace dvrlink::test {

/// A device that does whatever the input says: it answers rightly or wrongly, streams, pushes any command,
/// sends rubbish, hangs up or says nothing.
class HostileDevice {
public:
    static constexpr uint16_t kPort = 1;
    static constexpr uint32_t kCameraCount = 2;

    explicit HostileDevice(Input& input) : input_(input) {}

    /// Does one thing. False when that was to keep silent.
    bool Speak();

private:
    bool Answer();
    void Stream();
    void Push();
    bool Misbehave();
    void SendOversizedFrame();

    Bytes ReplyBodyFor(uint16_t command);
    Bytes HeadAndPayload(Bytes payload);
    WireFrame AnyFrame(uint16_t command);
    LinePtr AnyLine();
    void Send(const LinePtr& line, ByteView bytes);

    Input& input_;
    uint32_t lastReplyId_ = 0;
};

}  // namespace dvrlink::test

#pragma once

#include "support/session_fixture.h"

namespace dvrlink::test {

/// The bytes of a frame of a device's first session.
inline Bytes FirstSessionFrame(WireFrame frame) {
    frame.session = SimulatedDevice::kFirstSession;
    return EncodeFrame(frame);
}

/// A body of that session which begins with a sub-header.
inline Bytes SubTyped(uint32_t subType, uint32_t camera, ByteView payload = {}) {
    return Concat({Words({SimulatedDevice::kFirstSession, subType, camera}), payload});
}

/// Returns when the library has dealt with all that the device sent before, and the device with all that the
/// library sent.
inline void Settle(DvrHandle login) {
    EXPECT_TRUE(NET_SDK_SerialWrite(login, 0, "", 0));
}

}  // namespace dvrlink::test

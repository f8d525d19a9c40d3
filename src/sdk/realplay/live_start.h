#pragma once

#include "device/device.h"

namespace dvrlink {

/// Asks the device to begin a live view or the face stream on its bound connection, and waits for the answer.
/// NET_SDK_FAILED when the request did not go out.
SdkErrorCode StartLiveStream(CDvrDevice& device, const LiveStream& stream, uint32_t waitMs);

}  // namespace dvrlink

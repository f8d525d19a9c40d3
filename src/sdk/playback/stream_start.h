#pragma once

#include "device/request.h"

namespace dvrlink {

/// Sends the request that starts a playback or a download's file, and waits for the device's answer.
inline Result<DvrReply> RequestStreamStart(CDvrDevice& device, RequestSender send,
                                           Cancellation* cancel = nullptr) {
    constexpr uint32_t kStartWaitMs = 5000;
    return SendAndWait(
        device, ControlChanParam{.send = std::move(send), .notSentError = NET_SDK_FAILED, .cancel = cancel},
        kStartWaitMs);
}

}  // namespace dvrlink

#pragma once

#include <stop_token>

#include "device/request.h"

namespace dvrlink {

/// Sends the request that starts a playback or a download's file, and waits for the device's answer.
inline Result<DvrReply> RequestStreamStart(CDvrDevice& device, RequestSender send,
                                           std::stop_token cancel = {}) {
    constexpr uint32_t kStartWaitMs = 5000;
    return SendAndWait(
        device,
        ControlChanParam{
            .send = std::move(send), .notSentError = NET_SDK_FAILED, .cancel = std::move(cancel)},
        kStartWaitMs);
}

}  // namespace dvrlink

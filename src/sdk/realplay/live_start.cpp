#include "sdk/realplay/live_start.h"

namespace dvrlink {

SdkErrorCode StartLiveStream(CDvrDevice& device, const LiveStream& stream, uint32_t waitMs) {
    const auto send = [&](const RequestTarget& to) {
        return SendRealPlayRequest(to, stream, LiveOperation::Start);
    };
    return SendAndWait(device, ControlChanParam{.send = send, .notSentError = NET_SDK_FAILED}, waitMs)
        .Error();
}

}  // namespace dvrlink

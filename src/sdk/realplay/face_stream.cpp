#include "sdk/realplay/face_stream.h"

#include "device/still_picture.h"
#include "sdk/handle_table.h"
#include "sdk/realplay/live_start.h"

namespace dvrlink {
namespace {

constexpr LiveStream kFaceStream{.streamKind = 4};
constexpr uint32_t kWaitMs = 10000;

}  // namespace

Result<Owned<CFaceStream::Channel>> CFaceStream::Connect(CDvrDevice& device) {
    const auto onData = [stream = Ref(this)](ByteSpan message, uint32_t camera) {
        stream->OnFaceData(message, camera);
    };
    return device.CreateChannel(FaceChanParam{kFaceStream, onData}, kWaitMs);
}

SdkErrorCode CFaceStream::Start(CDvrDevice& device) {
    return StartLiveStream(device, kFaceStream, kWaitMs);
}

void CFaceStream::OnFaceData(ByteSpan message, uint32_t camera) const {
    if (callback_.function && !message.empty()) {
        const uint32_t kind = StartsWith(message, kPictureStart) ? NET_SDK_FACE_PICTURE : NET_SDK_FACE_OTHER;
        callback_.function(HandleOf(*this), camera, kind, message.data(),
                           static_cast<uint32_t>(message.size()), callback_.user);
    }
}

}  // namespace dvrlink

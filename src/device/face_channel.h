#pragma once

#include <functional>

#include "device/media_channel.h"

namespace dvrlink {

struct FaceChanParam {
    LiveStream stream;
    /// A whole picture with its head, or one frame of compressed data; on a delivery thread.
    std::function<void(ByteSpan message, uint32_t camera)> callback;
};

/// The device's face pictures, joined from the frames that they are cut into. A picture that announces more
/// than 1 MB or runs past what it announced is dropped.
class CDvrFaceChannel final : public CDvrLiveChannel {
public:
    CDvrFaceChannel(CDvrDevice& device, const FaceChanParam& param, Owned<CTcpCliSocket> connection)
        : CDvrLiveChannel(device, DVR_CHANNEL_FACE, param.stream, std::move(connection)),
          callback_(param.callback) {}

private:
    void OnFrame(const DvrCmdHead& head, ByteSpan body) override;

    const decltype(FaceChanParam::callback) callback_;
    ByteVector picture_;
    bool joining_ = false;
};

}  // namespace dvrlink

#include "platform/file.h"
#include "sdk/control/dev_control.h"

namespace dvrlink {
namespace {

constexpr uint32_t kSnapshotWaitMs = 8000;
constexpr int32_t kLowestCaptureChannel = -2;
constexpr size_t kMaxPictureSize = 0x20000;
constexpr size_t kMaxPicturesSize = 0x1600000;
constexpr uint32_t kHighestStatus = 999;

bool IsMultiple(int32_t captureChannel) {
    return captureChannel < 0;
}

// A snapshot's body is not known to begin with a head, so only a head with nothing after it, which cannot be
// a picture, is read as one.
bool IsRefusal(ByteSpan body) {
    const uint32_t status = DecodeHead(body).status;
    return body.size() == sizeof(DvrReplyHead) && status > kStatusSuccess && status <= kHighestStatus;
}

DvrReply DecodePicture(ByteSpan body) {
    if (IsRefusal(body)) {
        return DecodeHead(body);
    }
    return body.size() > kMaxPictureSize ? DvrReply::Malformed() : DvrReply{.data = ToVector(body)};
}

/// Joins the parts of several pictures, up to the empty part that ends them.
class PicturesDecoder {
public:
    std::optional<DvrReply> operator()(ByteSpan part) {
        if (pictures_.empty() && IsRefusal(part)) {
            return DecodeHead(part);
        }
        if (part.empty()) {
            return pictures_.empty() ? DvrReply::Malformed() : DvrReply{.data = std::exchange(pictures_, {})};
        }
        if (pictures_.size() + part.size() > kMaxPicturesSize) {
            return DvrReply::Malformed();
        }
        Append(pictures_, part);
        return std::nullopt;
    }

private:
    ByteVector pictures_;
};

Result<DvrReply> Capture(CDvrDevice& device, int32_t captureChannel) {
    if (captureChannel < kLowestCaptureChannel) {
        return Failure{NET_SDK_PARAMETER_ERROR};
    }
    const auto send = [=](const RequestTarget& to) {
        return SendCatchPicRequest(to, static_cast<uint32_t>(captureChannel));
    };
    const ControlChanParam request =
        IsMultiple(captureChannel)
            ? ControlChanParam{.send = send, .decode = PicturesDecoder(), .snapshot = Snapshot::Multiple}
            : ControlChanParam{.send = send, .decode = DecodePicture, .snapshot = Snapshot::Single};
    return SendAndWait(device, request, kSnapshotWaitMs);
}

bool Save(const std::string& path, ByteSpan picture) {
    auto file = platform::File::Create(path);
    if (!file) {
        return false;
    }
    const bool written = file->Write(picture);
    if (!file->Close() || !written) {
        platform::RemoveFile(path);
        return false;
    }
    return true;
}

}  // namespace

SdkErrorCode CDevControl::CatchPic(CDvrDevice& device, int32_t captureChannel, std::string fileName) {
    const auto picture = Capture(device, captureChannel);
    if (!picture) {
        return picture.Error();
    }
    if (picture->data.empty()) {
        return NET_SDK_TIMEOUT;
    }
    const std::string_view extension = IsMultiple(captureChannel) ? ".bmp" : ".jpg";
    if (!fileName.ends_with(extension)) {
        fileName += extension;
    }
    return Save(fileName, picture->data) ? NET_SDK_NOERROR : NET_SDK_OPEN_FILE_ERROR;
}

SdkErrorCode CDevControl::CatchPicInBuffer(CDvrDevice& device, int32_t captureChannel, MutableByteSpan buffer,
                                           uint32_t& length) {
    const auto picture = Capture(device, captureChannel);
    if (!picture) {
        return picture.Error();
    }
    if (picture->data.size() > buffer.size()) {
        return NET_SDK_BUFFER_TOO_SMALL;
    }
    if (!picture->data.empty()) {
        length = static_cast<uint32_t>(CopyBytes(buffer, picture->data));
    }
    return NET_SDK_NOERROR;
}

}  // namespace dvrlink

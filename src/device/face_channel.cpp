#include "device/face_channel.h"

#include "device/still_picture.h"

namespace dvrlink {
namespace {

constexpr uint64_t kLargestPicture = 0x100000;
constexpr size_t kPictureLengthOffset = 12;

}  // namespace

void CDvrFaceChannel::OnFrame(const DvrCmdHead& head, ByteSpan body) {
    if (head.mark1 == 'L' && head.mark2 == 'Z') {
        callback_(body, head.camera);
        return;
    }
    if (StartsWith(body, kPictureStart)) {
        picture_.clear();
        joining_ = true;
    }
    if (!joining_) {
        return;
    }
    Append(picture_, body);
    const auto length = Load<uint32_t>(picture_, kPictureLengthOffset);
    if (!length) {
        return;
    }
    const uint64_t total = uint64_t{kPictureHeadSize} + *length;
    const bool acceptable = total <= kLargestPicture;
    joining_ = acceptable && picture_.size() < total;
    if (acceptable && picture_.size() == total) {
        callback_(picture_, head.camera);
    }
}

}  // namespace dvrlink

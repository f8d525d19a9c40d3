#include "sdk/record/avi_convert.h"

#include <utility>

#include "sdk/record/g711.h"
#include "sdk/record/paths.h"

namespace dvrlink {
namespace {

/// For a stream that names none: a file with a rate of 0 does not play.
constexpr uint32_t kDefaultFrameRate = 25;

bool IsPicture(const QuendleFrame& frame, uint32_t subKind) {
    return frame.kind == QUENDLE_KIND_VIDEO && frame.subKind == subKind;
}

ByteSpan FirstView(const QuendleFrame& frame) {
    return {frame.firstData, frame.firstLength};
}

ByteSpan SecondView(const QuendleFrame& frame) {
    return {frame.secondData, frame.secondLength};
}

}  // namespace

bool CAVIConver::Open(const std::string& path) {
    // First, so that no empty file is left behind.
    reader_ = QuendleReader::Create();
    if (!reader_) {
        return false;
    }
    MakeSurePathExists(path.substr(0, path.size() - FileNameOf(path).size()));
    std::optional<platform::File> file = platform::File::Create(path);
    if (file) {
        file_.emplace(std::move(*file), maxSize_);
    }
    return file.has_value();
}

WriteResult CAVIConver::Close() {
    std::optional<AviFile> file = std::exchange(file_, std::nullopt);
    return file ? ToWriteResult(file->Close()) : WriteResult::NotOpen;
}

WriteResult CAVIConver::InputData(ByteSpan block) {
    if (!file_) {
        return WriteResult::NotOpen;
    }
    if (!reader_->InputData(block)) {
        return WriteResult::Ok;
    }
    bool written = true;
    while (const QuendleFrame* frame = reader_->GetNextFrame()) {
        written &= WriteFrame(*frame);
    }
    return ToWriteResult(written);
}

bool CAVIConver::WriteFrame(const QuendleFrame& frame) {
    if (IsPicture(frame, QUENDLE_PICTURE_KEY)) {
        keyFrameSeen_ = true;
        h265_ |= frame.recordingCodec == QUENDLE_CODEC_H265;
        return WriteVideo(frame);
    }
    if (keyFrameSeen_ && IsPicture(frame, QUENDLE_PICTURE_PREDICTED)) {
        return WriteVideo(frame);
    }
    if (keyFrameSeen_ && frame.kind == QUENDLE_KIND_AUDIO) {
        return file_->WriteAudio(G711ALawDecode(SecondView(frame)));
    }
    return true;
}

bool CAVIConver::WriteVideo(const QuendleFrame& frame) {
    const AviVideoFormat format{.codec = h265_ ? FourCc("hev1") : FourCc("H264"),
                                .width = frame.width,
                                .height = frame.height,
                                .frameRate = frame.frameRate > 0 ? frame.frameRate : kDefaultFrameRate};
    return file_->WriteVideo(format, h265_ ? FirstView(frame) : SecondView(frame),
                             frame.subKind == QUENDLE_PICTURE_KEY);
}

}  // namespace dvrlink

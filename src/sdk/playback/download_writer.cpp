#include "sdk/playback/download_writer.h"

#include <utility>

#include "sdk/record/avi_convert.h"
#include "sdk/record/file_convert.h"
#include "sdk/record/paths.h"

namespace dvrlink {
namespace {

std::unique_ptr<CDecodeConvert> MakeConvert(FileType type) {
    if (type == FileType::Avi) {
        return std::make_unique<CAVIConver>();
    }
    return std::make_unique<CFileConvert>();
}

}  // namespace

bool DownloadWriter::Open(const DownloadTarget& target) {
    std::unique_ptr<CDecodeConvert> convert = MakeConvert(target.type);
    if ((target.folder && !MakeSurePathExists(*target.folder)) || !convert->Open(target.path)) {
        return false;
    }
    convert_ = std::move(convert);
    picture_ = atPictureStart_ = target.type == FileType::Picture;
    return true;
}

DownloadWriter::Outcome DownloadWriter::Write(ByteSpan block) {
    if (!block.empty() && std::exchange(atPictureStart_, false)) {
        headerLeft_ = StartsWith(block, kPictureStart) ? kPictureHeadSize : 0;
    }
    // No viewer would open a picture that kept its header; a stream needs it.
    const ByteSpan counted = SkipHeader(block);
    return {counted.size(), convert_->InputData(picture_ ? counted : block) == WriteResult::Failed};
}

bool DownloadWriter::Close() {
    const std::unique_ptr<CDecodeConvert> convert = std::move(convert_);
    return !convert || convert->Close() != WriteResult::Failed;
}

ByteSpan DownloadWriter::SkipHeader(ByteSpan block) {
    const size_t skipped = std::min(headerLeft_, block.size());
    headerLeft_ -= skipped;
    return block.subspan(skipped);
}

}  // namespace dvrlink

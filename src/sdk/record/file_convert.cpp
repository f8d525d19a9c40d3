#include "sdk/record/file_convert.h"

#include <utility>

#include "quendle.h"
#include "sdk/record/paths.h"

namespace dvrlink {
namespace {

constexpr size_t kCodecOffset = 4;
constexpr uint32_t kWritesPerFlush = 40;

/// Nothing when the file's own name does not say "h264".
std::optional<std::string> H265Path(std::string path) {
    constexpr std::string_view kH264 = "h264";
    const std::string_view name = FileNameOf(path);
    const size_t found = FindLastInPath(name, kH264);
    if (found == std::string_view::npos) {
        return std::nullopt;
    }
    return path.replace(path.size() - name.size() + found, kH264.size(), "h265");
}

}  // namespace

bool CFileConvert::Open(const std::string& path) {
    file_ = platform::File::Create(path);
    path_ = path;
    return file_.has_value();
}

WriteResult CFileConvert::Close() {
    std::optional<platform::File> file = std::exchange(file_, std::nullopt);
    return file ? ToWriteResult(file->Close()) : WriteResult::NotOpen;
}

WriteResult CFileConvert::InputData(ByteSpan block) {
    if (!file_) {
        return WriteResult::NotOpen;
    }
    const bool named = NameAfterCodec(block);
    const bool written = file_->Write(block);
    const bool flushed = ++writeCount_ % kWritesPerFlush != 0 || file_->Flush();
    return ToWriteResult(named && written && flushed);
}

bool CFileConvert::NameAfterCodec(ByteSpan block) {
    const size_t alreadyWritten = head_.size();
    if (alreadyWritten > kCodecOffset) {
        return true;
    }
    Append(head_, Slice(block, 0, kCodecOffset + 1 - alreadyWritten));
    if (Load<uint8_t>(head_, kCodecOffset) != QUENDLE_CODEC_H265) {
        return true;
    }
    const std::optional<std::string> path = H265Path(path_);
    return !path || !MoveTo(*path) || file_->Write(ByteSpan(head_).first(alreadyWritten));
}

/// When the new file cannot be made, the recording is better kept under the old name than lost.
bool CFileConvert::MoveTo(const std::string& path) {
    std::optional<platform::File> file = platform::File::Create(path);
    if (!file) {
        return false;
    }
    file_ = std::move(file);
    platform::RemoveFile(std::exchange(path_, path));
    return true;
}

}  // namespace dvrlink

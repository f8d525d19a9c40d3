#pragma once

#include <memory>

#include "device/still_picture.h"
#include "foundation/os/bytes.h"
#include "sdk/playback/download_plan.h"
#include "sdk/record/decode_convert.h"

namespace dvrlink {

/// Writes a download's local files, one at a time, and tells how much of each block counts as progress.
/// One thread uses it at a time.
class DownloadWriter {
public:
    struct Outcome {
        size_t countedBytes;
        bool failed;
    };

    [[nodiscard]] bool Open(const DownloadTarget& target);
    /// Only while a file is open.
    Outcome Write(ByteSpan block);
    /// False when data was lost; true also when no file is open.
    bool Close();

private:
    /// The header with which the device begins a recording.
    ByteSpan SkipHeader(ByteSpan block);

    std::unique_ptr<CDecodeConvert> convert_;
    bool picture_ = false;
    bool atPictureStart_ = false;
    size_t headerLeft_ = kPictureHeadSize;
};

}  // namespace dvrlink

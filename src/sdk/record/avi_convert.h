#pragma once

#include <optional>

#include "sdk/record/avi_file.h"
#include "sdk/record/decode_convert.h"
#include "sdk/record/frame_reader.h"

namespace dvrlink {

/// Cuts the stream into frames and stores key frames, predicted pictures and sound as an AVI file, from the
/// first key frame on. Open creates the file's folder, and fails when the frame reader cannot be had.
class CAVIConver final : public CDecodeConvert {
public:
    explicit CAVIConver(uint32_t maxSize = AviFile::kMaxSize) : maxSize_(maxSize) {}

    bool Open(const std::string& path) override;
    WriteResult Close() override;
    WriteResult InputData(ByteSpan block) override;

private:
    bool WriteFrame(const QuendleFrame& frame);
    bool WriteVideo(const QuendleFrame& frame);

    uint32_t maxSize_;
    std::optional<AviFile> file_;
    std::optional<QuendleReader> reader_;
    bool keyFrameSeen_ = false;
    bool h265_ = false;
};

}  // namespace dvrlink

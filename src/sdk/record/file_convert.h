#pragma once

#include <optional>
#include <string>

#include "platform/file.h"
#include "sdk/record/decode_convert.h"

namespace dvrlink {

/// Stores the stream as it comes. When it turns out to be H.265, "h264" in the file's name becomes "h265".
class CFileConvert final : public CDecodeConvert {
public:
    bool Open(const std::string& path) override;
    WriteResult Close() override;
    WriteResult InputData(ByteSpan block) override;

private:
    bool NameAfterCodec(ByteSpan block);
    bool MoveTo(const std::string& path);

    std::optional<platform::File> file_;
    std::string path_;
    ByteVector head_;  // the stream up to the byte that tells its codec
    uint32_t writeCount_ = 0;
};

}  // namespace dvrlink

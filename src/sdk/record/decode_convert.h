#pragma once

#include <cstdint>
#include <string>

#include "foundation/os/bytes.h"

namespace dvrlink {

enum class WriteResult : int32_t {
    Ok = 0,
    NotOpen = -1,
    /// Data was lost: the disk is full, or the file has reached the limit of its format.
    Failed = -2,
};

/// Writes a device's stream into one file. A writer is opened once and used by one thread at a time. The file
/// is complete only after Close, which tells whether the last of the data reached it.
class CDecodeConvert {
public:
    virtual ~CDecodeConvert() = default;

    [[nodiscard]] virtual bool Open(const std::string& path) = 0;
    virtual WriteResult Close() = 0;
    [[nodiscard]] virtual WriteResult InputData(ByteSpan block) = 0;
};

inline WriteResult ToWriteResult(bool written) {
    return written ? WriteResult::Ok : WriteResult::Failed;
}

}  // namespace dvrlink

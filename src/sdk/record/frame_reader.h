#pragma once

#include <memory>
#include <optional>

#include "dvrlink/media.h"
#include "foundation/os/bytes.h"
#include "quendle.h"

namespace dvrlink {

/// Cuts one media stream into frames. One thread uses it at a time.
class QuendleReader {
public:
    /// Throws std::bad_alloc when the library has no reader to give.
    QuendleReader();
    /// Empty when the library has no reader to give.
    static std::optional<QuendleReader> Create();

    /// False when the block was refused. Take all its frames before the block is reused.
    bool InputData(ByteSpan block);
    /// Null when no complete frame is left. The frame is valid until the next call on this reader.
    const QuendleFrame* GetNextFrame();

private:
    struct Destroyer {
        void operator()(QuendleHandle handle) const { QuendleDestroy(handle); }
    };

    explicit QuendleReader(QuendleHandle handle) : handle_(handle) {}

    std::unique_ptr<QuendleStream, Destroyer> handle_;
};

/// The two differ in the frame type of video whose codec is unknown.
enum class FrameSource { LiveView, Playback };

/// The host's view of a frame; it points into the reader as the frame does.
FrameInfo BuildFrameInfo(const QuendleFrame& frame, FrameSource source);

}  // namespace dvrlink

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quendle.h"

/// One reader. A frame points into the buffer that collected it, and a byte that starts no unit is passed
/// once, so the work is linear in the length of any stream.
struct QuendleStream {
public:
    void Input(std::span<const uint8_t> block);
    const QuendleFrame* NextFrame();

private:
    std::vector<uint8_t> buffer_;
    size_t position_ = 0;  // of the first byte that is neither handed out nor skipped
    QuendleFrame frame_{};
};

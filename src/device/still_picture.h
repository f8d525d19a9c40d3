#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dvrlink {

/// The first bytes of a still picture in any of the device's streams, and the size of the head they begin.
constexpr std::array<uint8_t, 4> kPictureStart = {0x00, 0x00, 0x01, 0xFA};
constexpr size_t kPictureHeadSize = 16;

}  // namespace dvrlink

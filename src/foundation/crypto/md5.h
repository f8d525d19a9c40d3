#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/os/bytes.h"

namespace dvrlink {

std::array<uint8_t, 16> MD5Buffer(ByteSpan input);

/// The eight letters and digits that stand for a password on the wire.
std::string MD5Encrypt(std::string_view text);

}  // namespace dvrlink

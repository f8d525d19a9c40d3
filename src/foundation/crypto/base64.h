#pragma once

#include <string>

#include "foundation/os/bytes.h"

namespace dvrlink {

/// The standard alphabet of RFC 4648, with padding.
std::string Base64Encode(ByteSpan input);

}  // namespace dvrlink

#pragma once

#include "foundation/os/bytes.h"

namespace dvrlink {

/// Expands each A-law byte to one 16-bit linear sample (ITU-T G.711).
ByteVector G711ALawDecode(ByteSpan alaw);

}  // namespace dvrlink

#pragma once

#include "foundation/os/bytes.h"

namespace dvrlink {

/// The devices' variant of DES, block by block, the last one completed with zeros. It differs from the
/// standard in two ways: the bits of a byte and of an S-box value count from the least significant, and the
/// halves are not exchanged after the last round.
///
/// A key of up to 8 bytes is used once. A longer one (16 bytes count) selects two-key triple mode.
ByteVector DesEncrypt(ByteSpan input, ByteSpan key);

}  // namespace dvrlink

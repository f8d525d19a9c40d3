#pragma once

#include <cstdint>
#include <optional>

#include "device/reply.h"

namespace dvrlink {

/// Decodes the reply to a status query: a fixed record, or a count and a block of entries.
std::optional<DvrReply> DecodeStatusReply(uint32_t subType, ByteSpan body);

/// Decodes the reply to one of the few settings that can be read.
std::optional<DvrReply> DecodeSettingReply(uint32_t subType, ByteSpan body);

}  // namespace dvrlink

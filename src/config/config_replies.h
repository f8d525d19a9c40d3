#pragma once

#include <optional>

#include "config/config_target.h"
#include "device/reply.h"

namespace dvrlink {

/// Decodes the reply to a read of the configuration type in the target's sub-type. The host gets the
/// current record or all-channel block, whichever generation the device is.
std::optional<DvrReply> DecodeConfigReply(const ConfigTarget& target, ByteSpan body,
                                          const DeviceTraits& device);

}  // namespace dvrlink

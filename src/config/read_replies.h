#pragma once

#include <optional>

#include "config/config_target.h"
#include "device/reply.h"

namespace dvrlink {

/// Decodes the reply to any read into the host's record, by the command of the request.
std::optional<DvrReply> DecodeReadReply(const ConfigTarget& target, ByteSpan body,
                                        const DeviceTraits& device);

}  // namespace dvrlink

#pragma once

#include <optional>

#include "config/config_request.h"
#include "config/config_target.h"

namespace dvrlink {

/// Builds the write of the configuration type in the target's sub-type. Nothing when the type cannot be
/// written, the data is too short or one of its texts too long.
std::optional<ConfigRequest> BuildConfigWrite(const ConfigTarget& target, ByteSpan data,
                                              const DeviceTraits& device);

}  // namespace dvrlink

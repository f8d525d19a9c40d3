#pragma once

#include <optional>

#include "config/config_request.h"
#include "config/config_target.h"

namespace dvrlink {

/// Builds any write from the host's data, which it never changes. Nothing when the target cannot be
/// written or the data does not make its body; data beyond the body is left out.
std::optional<ConfigRequest> BuildConfigRequest(const ConfigTarget& target, ByteSpan data,
                                                const DeviceTraits& device);

}  // namespace dvrlink

#pragma once

#include <cstddef>
#include <cstdint>

#include "config/config_target.h"
#include "foundation/os/result.h"

namespace dvrlink {

/// The number by which the host names a configuration.
using DevConfigCommand = uint32_t;

enum class Direction { Read, Write };

/// The device request that carries a configuration. Fails with NET_SDK_FAILED when the id cannot travel in
/// that direction, and with NET_SDK_PARAMETER_ERROR when `size` is not that of the host's record.
Result<ConfigTarget> MapConfigCommand(DevConfigCommand id, size_t size, int32_t channel, Direction direction);

/// The same for the ids that read a status.
Result<ConfigTarget> MapStatusCommand(DevConfigCommand id, size_t size, int32_t channel);

bool IsStatusCommand(DevConfigCommand id);

}  // namespace dvrlink

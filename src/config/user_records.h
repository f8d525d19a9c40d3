#pragma once

#include <cstdint>
#include <optional>

#include "config/config_target.h"
#include "dvrlink/errors.h"
#include "foundation/os/bytes.h"

namespace dvrlink {

/// Builds the body of a command that adds, modifies or deletes a group or a user. Nothing for any other
/// command, for a record that is too short, and for a text that outgrows its field in UTF-8.
std::optional<ByteVector> BuildUserBody(uint16_t command, ByteSpan data, const DeviceTraits& device);

/// Converts the device's list of rights, groups or users, by the command that asked for it, into its place
/// in the host's zeroed DvrUserConfig. The list's length tells its layout; an empty one has no entries, and
/// one of no known length fails with NET_SDK_FAILED.
SdkErrorCode ConvertUserConfig(uint16_t command, ByteSpan list, MutableByteSpan userConfig);

}  // namespace dvrlink

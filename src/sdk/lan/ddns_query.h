#pragma once

#include <optional>
#include <vector>

#include "dvrlink/lan.h"

namespace dvrlink {

/// Asks the server over a blocking connection of its own, apart from the network engine. Nothing when the
/// server cannot be asked, stays silent or refuses.
std::optional<std::vector<DdnsDeviceRecord>> GetDDNSInfo(const DdnsQuery& query);

}  // namespace dvrlink

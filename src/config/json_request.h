#pragma once

#include <optional>
#include <string>

namespace dvrlink {

/// The line that asks a device for `uri`. An empty body travels as null; nothing when it is not valid JSON.
std::optional<std::string> BuildJsonRequest(const std::string& uri, const std::string& body);

}  // namespace dvrlink

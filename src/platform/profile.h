#pragma once

#include <optional>
#include <string>

namespace dvrlink::platform {

/// The value of a key in a section of an INI file, without surrounding blanks or quotes. Section and key
/// are matched without regard to case. A relative path starts at the working directory.
std::optional<std::string> ReadProfileText(const std::string& path, const std::string& section,
                                           const std::string& key);

}  // namespace dvrlink::platform

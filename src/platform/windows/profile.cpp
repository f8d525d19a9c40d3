#include "platform/profile.h"

#include <windows.h>

namespace dvrlink::platform {
namespace {

constexpr DWORD kLongestText = 32767;
constexpr const char* kAbsent = "\nabsent";  // no value holds a line break

}  // namespace

std::optional<std::string> ReadProfileText(const std::string& path, const std::string& section,
                                           const std::string& key) {
    // The system would look for a bare file name in its own folder.
    std::string fullPath(kLongestText, '\0');
    if (GetFullPathNameA(path.c_str(), kLongestText, fullPath.data(), nullptr) == 0) {
        return std::nullopt;
    }
    std::string value(kLongestText, '\0');
    value.resize(GetPrivateProfileStringA(section.c_str(), key.c_str(), kAbsent, value.data(), kLongestText,
                                          fullPath.c_str()));
    return value != kAbsent ? std::optional(value) : std::nullopt;
}

}  // namespace dvrlink::platform

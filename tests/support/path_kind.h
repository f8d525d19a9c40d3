#pragma once

#include <ostream>
#include <string>

namespace dvrlink::test {

enum class PathKind { None, File, Folder };

inline std::ostream& operator<<(std::ostream& out, PathKind kind) {
    constexpr const char* kNames[] = {"nothing", "a file", "a folder"};
    return out << kNames[static_cast<int>(kind)];
}

/// What is at a path that is given in the system's code page, found as the system reads such a path. The
/// standard library would read it as UTF-8 on Windows.
PathKind KindOfPath(const std::string& path);

}  // namespace dvrlink::test

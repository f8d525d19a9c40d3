#include "sdk/record/paths.h"

#include "platform/file.h"

namespace dvrlink {

std::string_view FileNameOf(std::string_view path) {
    const size_t separator = path.find_last_of(platform::PathSeparators());
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!FileNameOf(folder).empty()) {
        path += platform::PathSeparators().front();
    }
    return path.append(name);
}

bool MakeSurePathExists(std::string_view folder) {
    // Only the outcome counts: a drive or a server's name cannot be made, and need not be.
    size_t end = 0;
    while (end < folder.size()) {
        end = folder.find_first_of(platform::PathSeparators(), end + 1);
        const std::string prefix(folder.substr(0, end));
        if (!platform::PathExists(prefix)) {
            platform::MakeFolder(prefix);
        }
    }
    return !folder.empty() && platform::PathExists(std::string(folder));
}

}  // namespace dvrlink

#include "sdk/record/paths.h"

#include "platform/file.h"

namespace dvrlink {
namespace {

/// Calls `visit` with the offset of every character of a path, read as the system reads it.
template <typename Visit>
void ForEachCharacter(std::string_view path, Visit visit) {
    for (size_t offset = 0; offset < path.size();
         offset += platform::PathCharacterLength(path.substr(offset))) {
        visit(offset);
    }
}

/// Asked at the start of a character: no longer character begins with the byte of a separator.
bool IsSeparator(char character) {
    return platform::PathSeparators().find(character) != std::string_view::npos;
}

void MakeFolderIfMissing(const std::string& path) {
    if (!platform::PathExists(path)) {
        platform::MakeFolder(path);
    }
}

}  // namespace

std::string_view FileNameOf(std::string_view path) {
    size_t start = 0;
    ForEachCharacter(path, [&](size_t offset) {
        if (IsSeparator(path[offset])) {
            start = offset + 1;
        }
    });
    return path.substr(start);
}

size_t FindLastInPath(std::string_view path, std::string_view text) {
    size_t found = std::string_view::npos;
    ForEachCharacter(path, [&](size_t offset) {
        if (path.substr(offset).starts_with(text)) {
            found = offset;
        }
    });
    return found;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!FileNameOf(folder).empty()) {
        path += platform::PathSeparators().front();
    }
    return path.append(name);
}

bool MakeSurePathExists(std::string_view folder) {
    if (folder.empty()) {
        return false;
    }
    // Only the outcome counts: a drive or a server's name cannot be made, and need not be.
    ForEachCharacter(folder, [&](size_t offset) {
        if (offset > 0 && IsSeparator(folder[offset])) {
            MakeFolderIfMissing(std::string(folder.substr(0, offset)));
        }
    });
    MakeFolderIfMissing(std::string(folder));
    return platform::PathExists(std::string(folder));
}

}  // namespace dvrlink

#pragma once

#include <string>
#include <string_view>

namespace dvrlink {

// Paths are read character by character in the system's code page, in which the second byte of a character
// may look like a separator or like ASCII.

/// What follows the last separator.
std::string_view FileNameOf(std::string_view path);

/// The offset of the last place where a text of ASCII begins a character of a path; npos when none does.
size_t FindLastInPath(std::string_view path, std::string_view text);

std::string JoinPath(std::string_view folder, std::string_view name);

/// Creates the folder and those above it. False when one of them cannot be made, or the path is empty.
bool MakeSurePathExists(std::string_view folder);

}  // namespace dvrlink

#pragma once

#include <string>
#include <string_view>

namespace dvrlink {

/// Converts a device's text, up to its terminator, to the system's code page. The result is never longer.
/// A character that the code page lacks becomes what the system puts in its place, or "?", so that the rest
/// of the text still follows; so does one beyond U+FFFF in a double-byte code page.
std::string Utf8ToAnsi(std::string_view utf8);

/// Converts a host's text, up to its terminator, to UTF-8 for the wire.
std::string AnsiToUtf8(std::string_view ansi);

/// The longest start of a UTF-8 text that fits into a number of bytes without cutting a character.
std::string_view Utf8Prefix(std::string_view utf8, size_t size);

}  // namespace dvrlink

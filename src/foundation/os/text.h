#pragma once

#include <string>
#include <string_view>

namespace dvrlink {

/// Converts a device's text, up to its terminator, to the system's code page. The result is never longer.
/// In a double-byte code page every character beyond ASCII takes two bytes, which are zero where the code
/// page has none to give; such a zero ends the text once it is stored with SetFieldText.
std::string Utf8ToAnsi(std::string_view utf8);

/// Converts a host's text, up to its terminator, to UTF-8 for the wire.
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace dvrlink

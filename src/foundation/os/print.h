#pragma once

#include <string>

namespace dvrlink {

/// Every line that the library writes to the standard output goes through here.
[[gnu::format(printf, 1, 2)]] void OSPrint(const char* format, ...);

/// Sends at most 255 characters to the debugger output.
[[gnu::format(printf, 1, 2)]] void OSDebugPrint(const char* format, ...);

/// printf into a string of whatever length it takes.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);

}  // namespace dvrlink

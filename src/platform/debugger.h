#pragma once

namespace dvrlink::platform {

/// Shows a text to an attached debugger, if there is one. Never writes to the standard output.
void WriteToDebugger(const char* text);

}  // namespace dvrlink::platform

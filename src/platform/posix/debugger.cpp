#include "platform/debugger.h"

namespace dvrlink::platform {

// There is no channel to a debugger here, and the standard streams are the host's. A breakpoint on this
// function shows the texts.
void WriteToDebugger(const char* /*text*/) {}

}  // namespace dvrlink::platform

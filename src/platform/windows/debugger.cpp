#include "platform/debugger.h"

#include <windows.h>

namespace dvrlink::platform {

void WriteToDebugger(const char* text) {
    OutputDebugStringA(text);
}

}  // namespace dvrlink::platform

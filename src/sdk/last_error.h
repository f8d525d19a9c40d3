#pragma once

#include "dvrlink/errors.h"

namespace dvrlink {

/// What NET_SDK_GetLastError reports to the calling thread. It is born and dies with the thread.
inline SdkErrorCode& LastError() {
    thread_local SdkErrorCode code = NET_SDK_NOERROR;
    return code;
}

}  // namespace dvrlink

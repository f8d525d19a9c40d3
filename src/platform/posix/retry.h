#pragma once

#include <cerrno>

namespace dvrlink::platform {

/// Repeats a system call for as long as one of the host's signal handlers interrupts it.
template <typename Call>
auto RetryInterrupted(Call call) {
    auto result = call();
    while (result == -1 && errno == EINTR) {
        result = call();
    }
    return result;
}

}  // namespace dvrlink::platform

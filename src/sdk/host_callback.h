#pragma once

namespace dvrlink {

/// A function of the host and the pointer that it is called with.
template <typename Function>
struct HostCallback {
    Function function = nullptr;
    void* user = nullptr;
};

}  // namespace dvrlink

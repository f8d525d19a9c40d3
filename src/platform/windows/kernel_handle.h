#pragma once

#include <windows.h>

#include <memory>

namespace dvrlink::platform {

struct KernelHandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;

}  // namespace dvrlink::platform

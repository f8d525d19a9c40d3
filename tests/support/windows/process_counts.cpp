#include "support/process_counts.h"

#include <windows.h>

#include <tlhelp32.h>

#include <cstdint>

namespace dvrlink::test {

size_t ThreadCount() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 thread{.dwSize = sizeof(THREADENTRY32)};
    size_t count = 0;
    for (BOOL found = Thread32First(snapshot, &thread); found; found = Thread32Next(snapshot, &thread)) {
        count += thread.th32OwnerProcessID == GetCurrentProcessId();
    }
    CloseHandle(snapshot);
    return count;
}

// Wine's GetProcessHandleCount always says 0, so the handle values are tried one by one.
size_t DescriptorCount() {
    constexpr uintptr_t kHandleStep = 4;
    constexpr uintptr_t kHandlesTried = 8192;
    size_t count = 0;
    for (uintptr_t index = 1; index <= kHandlesTried; ++index) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(index * kHandleStep), &flags) != 0;
    }
    return count;
}

}  // namespace dvrlink::test

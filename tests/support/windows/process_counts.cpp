#include "support/process_counts.h"

#include <windows.h>

#include <tlhelp32.h>
#include <winternl.h>

#include <array>
#include <cstdint>
#include <string>

namespace dvrlink::test {
namespace {

/// Empty for a value that is no handle.
std::wstring TypeOf(HANDLE handle) {
    std::array<OBJECT_TYPE_INFORMATION, 4> buffer{};  // the name follows the record
    if (NtQueryObject(handle, ObjectTypeInformation, buffer.data(), sizeof buffer, nullptr) != 0) {
        return {};
    }
    return buffer[0].TypeName.Buffer;
}

}  // namespace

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

// Wine's GetProcessHandleCount always says 0, so the handle values are tried one by one. They are dense.
size_t DescriptorCount() {
    constexpr uintptr_t kHandleStep = 4;
    constexpr int kLongestGap = 512;
    size_t count = 0;
    int gap = 0;
    for (uintptr_t value = kHandleStep; gap < kLongestGap; value += kHandleStep) {
        const std::wstring type = TypeOf(reinterpret_cast<HANDLE>(value));
        gap = type.empty() ? gap + 1 : 0;
        count += type == L"File" || type == L"IoCompletion";
    }
    return count;
}

std::optional<size_t> HeapBytes() {
    return std::nullopt;
}

}  // namespace dvrlink::test

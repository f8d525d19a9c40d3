#include "support/process_counts.h"

#include <filesystem>

// NOLINTNEXTLINE(bugprone-reserved-identifier, readability-identifier-naming): the sanitizers' own name
extern "C" [[gnu::weak, gnu::visibility("default")]] size_t __sanitizer_get_current_allocated_bytes();

namespace dvrlink::test {
namespace {

size_t EntryCount(const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

}  // namespace

size_t ThreadCount() {
    return EntryCount("/proc/self/task");
}

size_t DescriptorCount() {
    return EntryCount("/proc/self/fd");
}

std::optional<size_t> HeapBytes() {
    if (!__sanitizer_get_current_allocated_bytes) {
        return std::nullopt;
    }
    return __sanitizer_get_current_allocated_bytes();
}

}  // namespace dvrlink::test

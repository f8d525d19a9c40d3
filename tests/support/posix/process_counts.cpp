#include "support/process_counts.h"

#include <filesystem>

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

}  // namespace dvrlink::test

#include "support/process_counts.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

// NOLINTBEGIN(bugprone-reserved-identifier, readability-identifier-naming): the sanitizers' own names
extern "C" [[gnu::weak, gnu::visibility("default")]] size_t __sanitizer_get_current_allocated_bytes();
extern "C" [[gnu::weak, gnu::visibility("default")]] size_t __sanitizer_get_allocated_size(
    const volatile void* block);
extern "C" [[gnu::weak, gnu::visibility("default")]] int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void*, size_t), void (*onFree)(const volatile void*));
// NOLINTEND(bugprone-reserved-identifier, readability-identifier-naming)

namespace dvrlink::test {
namespace {

size_t EntryCount(const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer's own total of allocated bytes is kept by two locks: a large block's allocation and
// the end of a thread may both add to it at once, and one sum is lost. The total then drifts for good by the
// size of a block or of what an ending thread freed, so here the heap is counted from the allocator's hooks.
//
// The hooks run inside the allocator, also for a thread that the sanitizer has already taken down, so they
// use the compiler's atomics, which it leaves alone, rather than std::atomic, which it would watch.
int64_t heapBalance = 0;

[[gnu::no_sanitize_thread]] void OnMalloc(const volatile void* /*block*/, size_t size) {
    __atomic_add_fetch(&heapBalance, static_cast<int64_t>(size), __ATOMIC_RELAXED);
}

[[gnu::no_sanitize_thread]] void OnFree(const volatile void* block) {
    if (block) {
        __atomic_sub_fetch(&heapBalance, static_cast<int64_t>(__sanitizer_get_allocated_size(block)),
                           __ATOMIC_RELAXED);
    }
}

// Before main, so that a block that a test frees was counted when it was made.
[[maybe_unused]] const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;

[[gnu::no_sanitize_thread]] std::optional<size_t> CountedHeapBytes() {
    return static_cast<size_t>(std::max<int64_t>(0, __atomic_load_n(&heapBalance, __ATOMIC_RELAXED)));
}
#else
std::optional<size_t> CountedHeapBytes() {
    if (!__sanitizer_get_current_allocated_bytes) {
        return std::nullopt;
    }
    return __sanitizer_get_current_allocated_bytes();
}
#endif

}  // namespace

size_t ThreadCount() {
    return EntryCount("/proc/self/task");
}

size_t DescriptorCount() {
    return EntryCount("/proc/self/fd");
}

std::optional<size_t> HeapBytes() {
    return CountedHeapBytes();
}

}  // namespace dvrlink::test

#pragma once

#include <cstddef>
#include <optional>

namespace dvrlink::test {

/// The running threads of this process, those of a simulated device included.
size_t ThreadCount();

/// The open descriptors of this process. On Windows these are its files, sockets and completion ports, and
/// not the handles that the runtime's locks make at their first contention.
size_t DescriptorCount();

/// The bytes that this process has allocated and not freed. Only a sanitizer knows them exactly: the ordinary
/// allocator counts what its threads keep in their caches too.
std::optional<size_t> HeapBytes();

}  // namespace dvrlink::test

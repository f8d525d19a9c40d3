#pragma once

#include <cstddef>

namespace dvrlink::test {

/// The running threads of this process, those of a simulated device included.
size_t ThreadCount();

/// The open descriptors of this process. On Windows these are its files, sockets and completion ports, and
/// not the handles that the runtime's locks make at their first contention.
size_t DescriptorCount();

}  // namespace dvrlink::test

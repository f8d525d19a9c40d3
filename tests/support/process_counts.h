#pragma once

#include <cstddef>

namespace dvrlink::test {

/// The running threads of this process, those of a simulated device included.
size_t ThreadCount();

/// The open descriptors of this process; on Windows, its handles.
size_t DescriptorCount();

}  // namespace dvrlink::test

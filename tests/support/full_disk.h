#pragma once

#include <cstdint>

namespace dvrlink::test {

/// While it lives, a write that would take any file of this process beyond `fileSize` fails.
class FullDisk {
public:
    /// Windows has no such limit.
    static bool IsAvailable();

    explicit FullDisk(uint64_t fileSize);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    uint64_t previous_;
};

}  // namespace dvrlink::test

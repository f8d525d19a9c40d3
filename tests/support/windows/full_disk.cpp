#include "support/full_disk.h"

namespace dvrlink::test {

bool FullDisk::IsAvailable() {
    return false;
}

FullDisk::FullDisk(uint64_t fileSize) : previous_(fileSize) {}

FullDisk::~FullDisk() = default;

}  // namespace dvrlink::test

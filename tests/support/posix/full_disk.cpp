#include "support/full_disk.h"

#include <sys/resource.h>

#include <csignal>
#include <utility>

namespace dvrlink::test {
namespace {

uint64_t ExchangeLimit(uint64_t fileSize) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const uint64_t previous = std::exchange(limit.rlim_cur, fileSize);
    setrlimit(RLIMIT_FSIZE, &limit);
    return previous;
}

}  // namespace

bool SmallDisk::IsAvailable() {
    return true;
}

std::filesystem::path SmallDisk::Root() {
    return std::filesystem::temp_directory_path();
}

// The limit is the process's own, so any folder serves, and any number of them.
std::shared_ptr<void> SmallDisk::TakeTurn() {
    return nullptr;
}

FullDisk::FullDisk(const SmallDisk& /*disk*/, uint64_t room) {
    std::signal(SIGXFSZ, SIG_IGN);
    undo_ = [previous = ExchangeLimit(room)] { ExchangeLimit(previous); };
}

}  // namespace dvrlink::test

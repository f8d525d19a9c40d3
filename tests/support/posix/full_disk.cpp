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

bool FullDisk::IsAvailable() {
    return true;
}

FullDisk::FullDisk(uint64_t fileSize) : previous_(ExchangeLimit(fileSize)) {
    std::signal(SIGXFSZ, SIG_IGN);
}

FullDisk::~FullDisk() {
    ExchangeLimit(previous_);
}

}  // namespace dvrlink::test

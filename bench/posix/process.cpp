/*
 * Runs the server in a forked child joined to the parent by a socket pair. The pair carries the
 * port to the parent once, and its closing later tells the child to end.
 */
#include "bench/process.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "bench/report.h"

namespace dvrlink::bench {

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

size_t ResidentBytes() {
    size_t mappedPages = 0;
    size_t residentPages = 0;
    std::ifstream("/proc/self/statm") >> mappedPages >> residentPages;
    return residentPages * sysconf(_SC_PAGESIZE);
}

ServerProcess::ServerProcess(const std::function<void(const Announce&)>& serve) {
    int ends[2];
    Require(socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0, "cannot reach the device's process");
    child_ = fork();
    Require(child_ >= 0, "cannot start the device's process");
    channel_ = ends[child_ == 0];
    // Each process keeps one end and closes the other. A child that still held the parent's end
    // would never see it close.
    close(ends[child_ != 0]);
    if (child_ == 0) {
        serve([this](uint16_t port) {
            // The parent never writes: the read ends when the parent closes its end, or dies.
            Require(write(channel_, &port, sizeof(port)) > 0 && read(channel_, &port, 1) <= 0,
                    "cannot announce the device's port");
        });
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent.
        std::_Exit(EXIT_SUCCESS);
    }
    // A child that dies before announcing closes its end, so this read fails instead of hanging.
    Require(read(channel_, &port_, sizeof(port_)) == sizeof(port_), "the device did not start");
}

ServerProcess::~ServerProcess() {
    // Has to come before the wait, because the child ends only once this end is closed.
    close(channel_);
    waitpid(child_, nullptr, 0);
}

}  // namespace dvrlink::bench

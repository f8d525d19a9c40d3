#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dvrlink::bench {

/// The processor time of all this process's threads, in user and system mode.
double CpuSeconds();
size_t ResidentBytes();

/// A server in a child process, which ends with this object or with this process.
/// It forks, so make it before any thread.
class ServerProcess {
public:
    /// Called by the server with its port once it listens; returns when the server is to end.
    using Announce = std::function<void(uint16_t port)>;

    explicit ServerProcess(const std::function<void(const Announce&)>& serve);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t Port() const { return port_; }

private:
    int child_ = 0;
    int channel_ = -1;
    uint16_t port_ = 0;
};

}  // namespace dvrlink::bench

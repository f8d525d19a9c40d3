#pragma once

#include <atomic>

#include "foundation/net/tcp_socket.h"

namespace dvrlink {

/// Stands where an alarm centre would: a server that devices connect to on their own. It opens no socket, so
/// there is never a listener to stop, and its one effect is to start the network engine, once in the life of
/// the process.
class CAlarmCenterListener {
public:
    bool Start() {
        if (!networkStarted_.exchange(true)) {
            CTcpSocket::StartNetwork();
        }
        return true;
    }

    bool Stop() { return false; }

private:
    std::atomic<bool> networkStarted_ = false;
};

}  // namespace dvrlink

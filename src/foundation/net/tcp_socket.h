#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/net/engine.h"
#include "foundation/net/transport.h"

namespace dvrlink {

/// One complete frame, header included, on a delivery thread. The bytes are valid only during the call.
using SocketDataCallback = std::function<void(uint32_t socketId, ByteSpan frame)>;
/// The connection was lost. Runs on an engine thread or on the ticking thread, and must not wait.
using SocketCloseCallback = std::function<void(uint32_t socketId)>;

/// What the client's and the server's side of a framed TCP connection share.
class CTcpSocket : public ITPListener {
public:
    static bool StartNetwork() { return StartIOCPEngine(); }
    static void StopNetwork() { StopIOCPEngine(); }

    /// Either may be empty. A call that has begun still finishes with the old pair.
    virtual void SetCallbacks(SocketCloseCallback onLoss, SocketDataCallback onFrame) {
        auto callbacks = std::make_shared<const Callbacks>(Callbacks{std::move(onLoss), std::move(onFrame)});
        const std::lock_guard lock(mutex_);
        callbacks_.swap(callbacks);
    }

    /// To be called about once a second.
    virtual void OnTimer() = 0;
    /// Waits for a callback that runs on another thread. Reports nothing.
    virtual void Close() = 0;

protected:
    struct Callbacks {
        SocketCloseCallback onLoss;
        SocketDataCallback onFrame;
    };

    std::mutex mutex_;  // guards the callbacks and what the subclass has received; never held in a callback
    std::shared_ptr<const Callbacks> callbacks_ = std::make_shared<const Callbacks>();
};

}  // namespace dvrlink

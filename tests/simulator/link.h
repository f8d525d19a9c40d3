#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "simulator/streamer.h"
#include "simulator/wire_frame.h"
#include "support/sockets.h"

namespace dvrlink::test {

/// The device's end of one connection. Any thread may enter, except that only the connection's own thread
/// receives. `sendMutex_` keeps frames whole; `stateMutex_` guards `open_` and `reading_`.
class Link {
public:
    explicit Link(std::unique_ptr<TcpConnection> connection);
    ~Link() { Close(); }

    const SocketAddress& Peer() const { return connection_->Peer(); }
    /// The session that logged in on this connection or bound it; 0 before.
    uint32_t Session() const { return session_; }
    void SetSession(uint32_t session) { session_ = session; }

    /// Sends a frame; a session id of 0 becomes this connection's. With a `pieceSize` it goes out in pieces
    /// with a pause after each. Blocks while the client does not read; false when the connection has ended.
    bool Send(WireFrame frame, size_t pieceSize = 0);
    /// The same for any bytes, well-formed or not.
    bool SendRaw(ByteView bytes, size_t pieceSize = 0);
    Streamer& Streams() { return streamer_; }

    /// How much of what was sent the client has yet to acknowledge; nothing where the system cannot tell.
    std::optional<size_t> Unacknowledged() const { return connection_->Unacknowledged(); }

    /// Takes no further frames, so that the client's sends back up. A read under way may still take up to 64
    /// KB.
    void StopReading() { SetReading(false); }
    void ResumeReading() { SetReading(true); }

    void Close();
    bool IsOpen() const;
    /// Waits until either side has closed. What the client sent before its close is recorded by then.
    [[nodiscard]] bool WaitClosed(Milliseconds timeout = kPatience) const;

    /// The next whole frame; nothing when the connection has ended.
    std::optional<Bytes> ReceiveFrame();

private:
    void SetReading(bool reading);
    bool AwaitReading();
    bool HoldsWholeFrame() const;

    const std::unique_ptr<TcpConnection> connection_;
    std::atomic<uint32_t> session_ = 0;
    Bytes unread_;
    std::mutex sendMutex_;
    mutable std::mutex stateMutex_;
    mutable std::condition_variable stateChanged_;
    bool open_ = true;
    bool reading_ = true;
    Streamer streamer_;  // last: its thread uses the rest
};

using LinkPtr = std::shared_ptr<Link>;

}  // namespace dvrlink::test

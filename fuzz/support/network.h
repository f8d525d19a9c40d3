#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/net/transport.h"
#include "simulator/wire_frame.h"

namespace dvrlink::test {

/// One socket of the library. Only the network reads and writes it.
struct Line;
using LinePtr = std::shared_ptr<Line>;

/// A frame that the library sent.
struct SentFrame : WireFrame {
    LinePtr line;

    /// The reply as a sound device addresses it.
    WireFrame ReplyWith(Bytes replyBody) const;
};

/// A network in memory, in place of the sockets and the engine. What a peer sends goes up through the
/// library on the fuzzing thread before the call returns.
///
/// `mutex_` guards the lines and the frames, since the library's own threads connect, send and close too. It
/// is never held while the library is called.
class Network {
public:
    static Network& Instance();

    // The library's side.
    void Open(const ITPObject& transport, ITPListener& listener, uint16_t port);
    bool IsConnected(const ITPObject& transport);
    bool Send(const ITPObject& transport, ByteView frame);
    void Close(const ITPObject& transport);

    // The peers' side. A device is known by its port.
    std::vector<LinePtr> LinesTo(uint16_t port);
    /// The newest frame that has not been taken yet.
    std::optional<SentFrame> TakeRequest(uint16_t port);
    /// `sender` tells the senders of datagrams apart. A wait within the delivery times out at once.
    void Deliver(const LinePtr& line, ByteView bytes, uint8_t sender = 0);
    void HangUp(const LinePtr& line);

    /// Ends a run with a device, to which no socket may be open any more.
    void Forget(uint16_t port);

private:
    LinePtr Find(const ITPObject& transport) const;
    /// Null once the line is closed or lost.
    Ref<ITPListener> ListenerOf(const Line& line);

    std::mutex mutex_;
    std::vector<LinePtr> lines_;
    std::vector<SentFrame> requests_;
};

/// While it lives, a wait of the library on this thread takes no time. It lets the peer speak, again and
/// again, until the awaited thing has happened or `speak` returns false, which is the time-out.
class ScopedPeer {
public:
    explicit ScopedPeer(std::function<bool()> speak) : speak_(std::move(speak)), outer_(current_) {
        current_ = this;
    }
    ScopedPeer(const ScopedPeer&) = delete;
    ScopedPeer& operator=(const ScopedPeer&) = delete;
    ~ScopedPeer() { current_ = outer_; }

    static bool IsPresent() { return current_ != nullptr; }
    static bool Speak();

private:
    static inline thread_local const ScopedPeer* current_ = nullptr;

    const std::function<bool()> speak_;
    const ScopedPeer* const outer_;
};

}  // namespace dvrlink::test

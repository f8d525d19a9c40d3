#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/net/completion_key.h"

namespace dvrlink {

/// Sent also stands for queued. The numbers appear in diagnostic lines.
enum class SendResult { Sent = 1, Failed = -1, NotConnected = -2, QueueFull = -3 };

struct SendQueueItem {
    uint32_t sendId = 0;
    CAutoBufferPtr buffer;
};

/// Puts buffers on one socket in order. What the system takes at once is sent on the caller's thread, so a
/// request that precedes a close is not left behind in the queue.
///
/// A stream that has failed a send has a hole: it takes nothing more, and its sending side is shut down.
/// Its receive goes on, since what the peer sent before it went away is still to be read. A datagram that
/// fails is dropped alone. `mutex_` guards the items; any thread may enter.
class CSendQueue {
public:
    /// A send is refused while more than this many wait behind the one in progress.
    static constexpr size_t kLimit = 1000;

    /// The ids of the sends that a call finished.
    using Finished = std::vector<uint32_t>;

    /// With a destination the socket is a datagram socket.
    explicit CSendQueue(const std::optional<platform::Endpoint>& destination) : destination_(destination) {}

    SendResult Send(CPerHandleData& key, SendQueueItem item, Finished& finished);
    /// Goes on after the posted send took this many bytes; none means that it failed.
    void OnSent(CPerHandleData& key, size_t bytes, Finished& finished);
    /// Takes nothing more from now on; what is under way goes on, or fails.
    void Refuse();
    /// True once it refuses, as a stream does from its first failed send.
    bool IsRefusing() const { return refused_; }
    /// The tick from which it refuses, once it does.
    std::optional<uint32_t> RefusingSince() const;

private:
    bool Pump(CPerHandleData& key, Finished& finished);
    int PostRest(CPerHandleData& key);
    void Advance(size_t bytes, Finished& finished);
    void Fail(CPerHandleData& key);

    const std::optional<platform::Endpoint> destination_;
    std::mutex mutex_;
    std::list<SendQueueItem> items_;  // the first is in progress
    size_t sent_ = 0;                 // of the first
    std::atomic<uint32_t> refusedAt_ = 0;
    std::atomic<bool> refused_ = false;  // set after `refusedAt_`
};

}  // namespace dvrlink

#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/os/bytes.h"

namespace dvrlink {

/// Holds a playback's stream between the delivery thread, which writes it, and the playback's thread, which
/// reads it at the host's pace. It pauses the device while the host lags behind.
///
/// `mutex_` guards everything. Requests to the device are made under it, so that they go out in the order of
/// the changes they follow, and none after Stop; they must not wait for an answer.
class CPlayDataBuffer {
public:
    static constexpr size_t kCapacity = 10 << 20;
    static constexpr size_t kHighWaterMark = 4 << 20;
    static constexpr size_t kLowWaterMark = 1 << 20;

    /// Asks the device to pause or resume; false when the request did not go out.
    using FlowCallback = std::function<bool(bool pause)>;

    /// Counts the seeks, so that what was read before one can be told from what came after it.
    using Epoch = uint32_t;

    struct Piece {
        enum class Kind { Data, End, Closed };

        Kind kind;
        ByteSpan data;
        Epoch epoch;
    };

    explicit CPlayDataBuffer(FlowCallback flow) : flow_(std::move(flow)) {}

    /// Waits for room. A seek or Close ends the wait and drops the rest of the block.
    void Write(ByteSpan block);
    /// The device has ended the stream.
    void Finish();

    /// Waits for data and copies it without consuming it. A finished stream that has been consumed yields End
    /// once.
    Piece Read(MutableByteSpan destination);
    /// Does nothing when a seek has overtaken the piece.
    void Consume(const Piece& piece);
    /// False once a seek or Close has followed the piece.
    bool IsCurrent(const Piece& piece) const;

    /// The host's own pause, which draining the buffer does not end. False once stopped.
    bool Pause(bool pause);
    /// Restarts a finished stream, then moves it while it is paused. When `move` succeeds, the unread data is
    /// dropped. Nothing is written meanwhile, so no byte from the new position is dropped with it. False,
    /// with nothing asked, once closed: nobody would read the stream that it brought back.
    bool Seek(const std::function<void()>& restart, const std::function<bool()>& move);
    /// Makes any other request of the stream, in order with those above; false once stopped.
    bool Control(const std::function<bool()>& request);

    /// Nothing will be read any more. The writer waits no longer, as its connection carries other streams
    /// too.
    void Close();
    /// Closes, and refuses every request from now on, so that none follows the stream's stop.
    void Stop();
    bool IsStopped() const;

private:
    enum class State { Streaming, Finished, EndReported };

    size_t Push(ByteSpan block);
    void CheckWaterMarks();
    bool Flow(bool pause);

    const FlowCallback flow_;
    mutable std::mutex mutex_;
    std::condition_variable readable_;
    std::condition_variable writable_;
    std::unique_ptr<uint8_t[]> ring_;  // made at the first write
    size_t readPosition_ = 0;
    size_t unread_ = 0;
    Epoch epoch_ = 0;
    State state_ = State::Streaming;
    bool waterMarkPause_ = false;
    bool hostPause_ = false;
    bool closed_ = false;
    bool stopped_ = false;
};

}  // namespace dvrlink

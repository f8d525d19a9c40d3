/*
 * Carries frames over one connection of the simulated device. Replies and the streamer share the
 * sending side under sendMutex_, while stateMutex_ guards the open and reading flags, whose
 * changes wake the waiting threads. Received bytes gather in unread_ until they make a whole
 * frame.
 */
#include "simulator/link.h"

#include <algorithm>
#include <array>

namespace dvrlink::test {
namespace {

constexpr size_t kReadSize = 65536;
// Long enough for the client to see the pieces apart, most of the time.
constexpr std::chrono::microseconds kPauseAfterPiece{200};

}  // namespace

Link::Link(std::unique_ptr<TcpConnection> connection)
    : connection_(std::move(connection)), streamer_([this](const WireFrame& frame) { return Send(frame); }) {}

bool Link::Send(WireFrame frame, size_t pieceSize) {
    // Session 0 means unset and is replaced by the link's own, so streams need not know it.
    if (frame.session == 0) {
        frame.session = session_;
    }
    return SendRaw(EncodeFrame(frame), pieceSize);
}

bool Link::SendRaw(ByteView bytes, size_t pieceSize) {
    // Held through all pieces and pauses, so that a frame from another thread cannot land in the
    // middle of this one.
    const std::lock_guard lock(sendMutex_);
    // With pieces of 20, 50 bytes go as 20, 20 and 10, and 40 bytes as 20 and 20, without an empty
    // send at the end. A piece size of 0 sends all at once.
    for (; pieceSize != 0 && bytes.size() > pieceSize; bytes = bytes.subspan(pieceSize)) {
        if (!connection_->Send(bytes.first(pieceSize))) {
            return false;
        }
        std::this_thread::sleep_for(kPauseAfterPiece);
    }
    return connection_->Send(bytes);
}

void Link::Close() {
    connection_->Close();
    streamer_.Shutdown();
    const std::lock_guard lock(stateMutex_);
    // Set last, so whoever WaitClosed releases finds the connection closed and the streamer shut
    // down.
    open_ = false;
    stateChanged_.notify_all();
}

bool Link::IsOpen() const {
    const std::lock_guard lock(stateMutex_);
    return open_;
}

bool Link::WaitClosed(Milliseconds timeout) const {
    std::unique_lock lock(stateMutex_);
    return stateChanged_.wait_for(lock, timeout, [this] { return !open_; });
}

std::optional<Bytes> Link::ReceiveFrame() {
    std::array<uint8_t, kReadSize> buffer;
    while (AwaitReading()) {
        // Looks at the stored bytes before receiving more, since one read may bring several
        // frames. Each call hands out one and leaves the rest in unread_.
        if (HoldsWholeFrame()) {
            Bytes frame = ReadBytes(unread_, 0, AnnouncedFrameSize(unread_));
            unread_.erase(unread_.begin(), unread_.begin() + std::ssize(frame));
            return frame;
        }
        const size_t received = connection_->ReceiveSome(buffer);
        if (received == 0) {
            break;
        }
        unread_.insert(unread_.end(), buffer.begin(), buffer.begin() + received);
    }
    return std::nullopt;
}

// Pausing takes effect at the next turn of ReceiveFrame's loop. A receive already under way still
// stores what it gets.
void Link::SetReading(bool reading) {
    const std::lock_guard lock(stateMutex_);
    reading_ = reading;
    stateChanged_.notify_all();
}

bool Link::AwaitReading() {
    std::unique_lock lock(stateMutex_);
    // Also wakes when the link closes, or a paused reader would wait forever.
    stateChanged_.wait(lock, [this] { return reading_ || !open_; });
    return open_;
}

bool Link::HoldsWholeFrame() const {
    // The announced size is read only once the header is complete.
    return unread_.size() >= kWireHeaderSize && unread_.size() >= AnnouncedFrameSize(unread_);
}

}  // namespace dvrlink::test

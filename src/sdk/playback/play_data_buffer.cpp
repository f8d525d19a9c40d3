#include "sdk/playback/play_data_buffer.h"

namespace dvrlink {

void CPlayDataBuffer::Write(ByteSpan block) {
    std::unique_lock lock(mutex_);
    const Epoch epoch = epoch_;
    while (!block.empty()) {
        writable_.wait(lock, [&] { return unread_ < kCapacity || closed_ || epoch_ != epoch; });
        if (unread_ == kCapacity || epoch_ != epoch) {
            return;
        }
        block = block.subspan(Push(block));
        // An end that was already on its way at a seek is followed by more data.
        state_ = State::Streaming;
        CheckWaterMarks();
        readable_.notify_one();
    }
}

void CPlayDataBuffer::Finish() {
    const std::lock_guard lock(mutex_);
    if (state_ == State::Streaming) {
        state_ = State::Finished;
        readable_.notify_one();
    }
}

CPlayDataBuffer::Piece CPlayDataBuffer::Read(MutableByteSpan destination) {
    std::unique_lock lock(mutex_);
    readable_.wait(lock, [this] { return closed_ || unread_ > 0 || state_ == State::Finished; });
    if (closed_) {
        return {Piece::Kind::Closed, {}, epoch_};
    }
    if (unread_ == 0) {
        state_ = State::EndReported;
        return {Piece::Kind::End, {}, epoch_};
    }
    const size_t count =
        CopyBytes(destination, Slice(ByteSpan(ring_.get(), kCapacity), readPosition_, unread_));
    return {Piece::Kind::Data, destination.first(count), epoch_};
}

void CPlayDataBuffer::Consume(const Piece& piece) {
    const std::lock_guard lock(mutex_);
    if (piece.epoch != epoch_) {
        return;
    }
    unread_ -= piece.data.size();
    // A host that keeps up never touches more than the first pages of the ring.
    readPosition_ = unread_ == 0 ? 0 : (readPosition_ + piece.data.size()) % kCapacity;
    CheckWaterMarks();
    writable_.notify_one();
}

bool CPlayDataBuffer::IsCurrent(const Piece& piece) const {
    const std::lock_guard lock(mutex_);
    return !closed_ && piece.epoch == epoch_;
}

bool CPlayDataBuffer::Pause(bool pause) {
    const std::lock_guard lock(mutex_);
    if (!Flow(pause)) {
        return false;
    }
    hostPause_ = pause;
    if (!pause) {
        // The device is sending again: if the buffer is still too full, it has to be told once more.
        waterMarkPause_ = false;
    }
    return true;
}

bool CPlayDataBuffer::Seek(const std::function<void()>& restart, const std::function<bool()>& move) {
    const std::lock_guard lock(mutex_);
    if (closed_) {
        return false;
    }
    if (state_ != State::Streaming) {
        restart();
    }
    if (!waterMarkPause_) {
        Flow(true);
    }
    const bool moved = move();
    if (moved) {
        ++epoch_;
        readPosition_ = unread_ = 0;
        state_ = State::Streaming;
        waterMarkPause_ = hostPause_ = false;
        writable_.notify_one();
    }
    if (!waterMarkPause_ && !hostPause_) {
        Flow(false);
    }
    return moved;
}

bool CPlayDataBuffer::Control(const std::function<bool()>& request) {
    const std::lock_guard lock(mutex_);
    return !stopped_ && request();
}

void CPlayDataBuffer::Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    readable_.notify_one();
    writable_.notify_one();
}

void CPlayDataBuffer::Stop() {
    const std::lock_guard lock(mutex_);
    closed_ = stopped_ = true;
    readable_.notify_one();
    writable_.notify_one();
}

bool CPlayDataBuffer::IsStopped() const {
    const std::lock_guard lock(mutex_);
    return stopped_;
}

/// Stores what fits in one run and returns that count.
size_t CPlayDataBuffer::Push(ByteSpan block) {
    if (!ring_) {
        ring_ = std::make_unique_for_overwrite<uint8_t[]>(kCapacity);
    }
    const size_t writePosition = (readPosition_ + unread_) % kCapacity;
    const size_t count =
        CopyBytes(Slice(MutableByteSpan(ring_.get(), kCapacity), writePosition, kCapacity - unread_), block);
    unread_ += count;
    return count;
}

void CPlayDataBuffer::CheckWaterMarks() {
    if (!waterMarkPause_ && unread_ >= kHighWaterMark) {
        waterMarkPause_ = true;
        Flow(true);
    } else if (waterMarkPause_ && unread_ <= kLowWaterMark) {
        waterMarkPause_ = false;
        if (!hostPause_) {
            Flow(false);
        }
    }
}

bool CPlayDataBuffer::Flow(bool pause) {
    return !stopped_ && flow_(pause);
}

}  // namespace dvrlink

#include "device/upgrade_channel.h"

#include "device/device.h"
#include "platform/file.h"

namespace dvrlink {
namespace {

constexpr size_t kPieceSize = 32768;
constexpr uint32_t kAcknowledgementWaitMs = 20000;

// A status below success is the device's own progress; one above it, less success, a percentage.
constexpr uint32_t kWholePercent = 100;
constexpr uint32_t kStatusDone = 515;
constexpr uint32_t kRefusals[] = {512, 513, 514, 516, 532, 533, 534};

}  // namespace

/// The right to run the callback, which is denied once the channel is stopped. Unlike a lock it lets go of
/// those who wait for it at that moment, so a callback that closes the channel can wait for their threads.
class CDvrUpgradeChannel::Turn {
public:
    explicit Turn(CDvrUpgradeChannel& channel) : channel_(channel) {
        std::unique_lock lock(channel_.mutex_);
        channel_.turnFree_.wait(lock, [this] { return channel_.stopped_ || !channel_.turnHolder_; });
        granted_ = !channel_.stopped_;
        if (granted_) {
            channel_.turnHolder_ = std::this_thread::get_id();
        }
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() {
        if (granted_) {
            const std::lock_guard lock(channel_.mutex_);
            channel_.turnHolder_.reset();
            channel_.turnFree_.notify_all();
        }
    }

    explicit operator bool() const { return granted_; }

private:
    CDvrUpgradeChannel& channel_;
    bool granted_ = false;
};

bool CDvrUpgradeChannel::StartSender() {
    const std::lock_guard lock(mutex_);
    return param_.filePath.empty() || stopped_ ||
           sender_.Create([self = Ref(this)] { self->SenderThread(); });
}

SdkErrorCode CDvrUpgradeChannel::Push(ByteSpan piece) {
    if (!param_.filePath.empty()) {
        return NET_SDK_OPERATION_ERROR;
    }
    const std::lock_guard lock(pushMutex_);
    const bool completes = pushed_ + piece.size() >= param_.totalLength;
    if (const SdkErrorCode error = SendPiece(piece, completes)) {
        return error;
    }
    if (const SdkErrorCode error = AwaitAcknowledgement()) {
        return error;
    }
    pushed_ += piece.size();
    return completes ? SendEnd() : NET_SDK_NOERROR;
}

bool CDvrUpgradeChannel::Close() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        answered_.Set();
        turnFree_.notify_all();
    }
    if (CDvrChannel::Close()) {
        return true;
    }
    // The first to close waits for the sender thread. One who comes second must not overtake its callback.
    std::unique_lock lock(mutex_);
    turnFree_.wait_for(lock, std::chrono::milliseconds(COSThread::kStopWaitMs),
                       [this] { return !turnHolder_ || turnHolder_ == std::this_thread::get_id(); });
    return false;
}

// Once the channel is stopped, no other thread touches `sender_`.
void CDvrUpgradeChannel::OnClose() {
    sender_.Finish();
    const std::lock_guard lock(mutex_);
    if (std::exchange(endPending_, false)) {
        SendFrame(0, std::nullopt);
    }
}

void CDvrUpgradeChannel::OnFrame(const DvrCmdHead& head, ByteSpan body) {
    const auto reply = Load<DvrReplyHead>(body);
    if (!reply) {
        return;
    }
    const uint32_t status = reply->status;
    if (status == kStatusSuccess) {
        OnAcknowledgement(head.requestId);
    } else if (std::ranges::find(kRefusals, status) != std::end(kRefusals)) {
        OnRefusal(status);
        Report({.kind = UpgradeEvent::Failure});
    } else if (status == kStatusDone) {
        Report({.kind = UpgradeEvent::Done});
    } else if (status > 0 && status < kStatusSuccess) {
        Report({.kind = UpgradeEvent::DeviceProgress, .position = status});
    } else if (status > kStatusSuccess && status <= kStatusSuccess + kWholePercent) {
        Report({.kind = UpgradeEvent::Progress, .total = kWholePercent, .position = status - kStatusSuccess});
    }
}

// Devices need not echo a piece's number, so it serves only to recognise a latecomer. Every piece that timed
// out may still be acknowledged, each once, and none of those answers is about the piece that waits.
void CDvrUpgradeChannel::OnAcknowledgement(uint32_t requestId) {
    const std::lock_guard lock(mutex_);
    if (overduePieces_.erase(requestId) == 0) {
        answered_.Set();
    }
}

// The piece that completed the file may be the one refused: the device is not told that it has all of it.
void CDvrUpgradeChannel::OnRefusal(uint32_t status) {
    const std::lock_guard lock(mutex_);
    refusal_ = TranslateDeviceError(status);
    endPending_ = false;
    answered_.Set();
}

void CDvrUpgradeChannel::Report(const UpgradeEvent& event) {
    if (const Turn turn(*this); turn) {
        param_.callback(event);
    }
}

void CDvrUpgradeChannel::SenderThread() {
    try {
        if (SendFile()) {
            return;
        }
    } catch (const std::bad_alloc&) {
        // The host hears of it as of any other failure.
    }
    Report({.kind = UpgradeEvent::Failure});
}

bool CDvrUpgradeChannel::SendFile() {
    auto file = platform::File::OpenForReading(param_.filePath);
    if (!file) {
        return false;
    }
    ByteVector buffer(kPieceSize);
    for (uint64_t sent = 0;;) {
        const auto size = file->Read(buffer);
        if (!size) {
            WithholdEnd();
            return false;
        }
        if (*size == 0) {
            return sent >= param_.totalLength && SendEnd() == NET_SDK_NOERROR;
        }
        sent += *size;
        if (!SendAndReport(ByteSpan(buffer).first(*size), sent) ||
            AwaitAcknowledgement() != NET_SDK_NOERROR) {
            return false;
        }
    }
}

// Within one turn, so that what the device says about a piece is never reported before the piece itself.
bool CDvrUpgradeChannel::SendAndReport(ByteSpan piece, uint64_t sent) {
    const Turn turn(*this);
    if (!turn || SendPiece(piece, sent >= param_.totalLength) != NET_SDK_NOERROR) {
        return false;
    }
    param_.callback({.kind = UpgradeEvent::Progress,
                     .total = param_.totalLength,
                     .position = static_cast<uint32_t>(sent)});
    return true;
}

SdkErrorCode CDvrUpgradeChannel::SendPiece(ByteSpan piece, bool completes) {
    const std::lock_guard lock(mutex_);
    if (const SdkErrorCode error = TakeObstacle()) {
        return error;
    }
    // Reset before the send: what came earlier is not about this piece, and its own answer cannot be missed.
    answered_.Reset();
    if (!SendFrame(nextPiece_, piece)) {
        return NET_SDK_SEND_ERROR;
    }
    ++nextPiece_;
    endPending_ = completes;
    return NET_SDK_NOERROR;
}

SdkErrorCode CDvrUpgradeChannel::AwaitAcknowledgement() {
    const bool answered = answered_.Wait(kAcknowledgementWaitMs);
    const std::lock_guard lock(mutex_);
    if (!answered) {
        overduePieces_.insert(nextPiece_ - 1);
        endPending_ = false;
        return NET_SDK_TIMEOUT;
    }
    return TakeObstacle();
}

SdkErrorCode CDvrUpgradeChannel::SendEnd() {
    const std::lock_guard lock(mutex_);
    if (stopped_) {
        return NET_SDK_CLOSE_CHANNEL_ERROR;
    }
    endPending_ = false;
    return SendFrame(nextPiece_, std::nullopt) ? NET_SDK_NOERROR : NET_SDK_SEND_ERROR;
}

void CDvrUpgradeChannel::WithholdEnd() {
    const std::lock_guard lock(mutex_);
    endPending_ = false;
}

// A refusal fails one piece, even if an acknowledgement came after it.
SdkErrorCode CDvrUpgradeChannel::TakeObstacle() {
    return stopped_ ? NET_SDK_CLOSE_CHANNEL_ERROR : std::exchange(refusal_, NET_SDK_NOERROR);
}

bool CDvrUpgradeChannel::SendFrame(uint32_t requestId, std::optional<ByteSpan> piece) {
    const RequestTarget to = GetDevice().CommandTarget(requestId);
    switch (param_.kind) {
    case TransferKind::FrontEnd:
        return SendFrontUpgradeData(to, piece);
    case TransferKind::Music:
        return SendMusicFileData(to, piece);
    default:
        return SendUpgradeData(to, piece);
    }
}

}  // namespace dvrlink

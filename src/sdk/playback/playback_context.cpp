#include "sdk/playback/playback_context.h"

#include <array>
#include <memory>
#include <tuple>
#include <utility>

#include "sdk/handle_table.h"
#include "sdk/playback/stream_start.h"

namespace dvrlink {
namespace {

constexpr size_t kPieceSize = 1024;
constexpr uint32_t kOfferAgainMs = 5;
constexpr uint32_t kStopReplyWaitMs = 2000;

struct BufferCloser {
    void operator()(CPlayDataBuffer* buffer) const { buffer->Close(); }
};

}  // namespace

PlayBackContext::PlayBackContext(CDvrDevice& device, const RecordedStream& stream, uint32_t recordType,
                                 const PlayBackCallbacks& callbacks)
    : device_(&device),
      stream_(stream),
      recordType_(recordType),
      callbacks_(callbacks),
      buffer_([this](bool pause) { return channel_->Pause(pause); }) {}

SdkErrorCode PlayBackContext::Open() {
    auto channel =
        device_->CreateChannel(DownloadChanParam{.stream = stream_,
                                                 .parameter = recordType_,
                                                 .callback = [this](ByteSpan block) { OnStreamData(block); },
                                                 .onEnd = [this] { OnStreamEnd(); }});
    if (!channel) {
        return channel.Error();
    }
    channel_ = std::move(*channel);
    return thread_.Create([self = Ref(this)] { self->PlayBackThread(); }) ? NET_SDK_NOERROR
                                                                          : NET_SDK_MEMORY_ERROR;
}

SdkErrorCode PlayBackContext::Start() {
    const auto send = [this](const RequestTarget& to) {
        requested_ = true;
        return SendPlayBackRequest(to, stream_, PlayBackKind::Start, recordType_);
    };
    return RequestStreamStart(*device_, send).Error();
}

void PlayBackContext::Stop() {
    // First, since closing the channel waits for a delivery that may be waiting for room; and so that a
    // control that comes meanwhile sends nothing after the stop.
    buffer_.Stop();
    if (channel_) {
        const auto send = [this](const RequestTarget& to) { return channel_->StopWithRequestId(to); };
        std::ignore =
            SendAndWait(*device_, ControlChanParam{.send = send, .endsStream = true}, kStopReplyWaitMs);
        channel_->Close();
    }
    thread_.Finish(COSThread::kStopWaitMs);
}

SdkErrorCode PlayBackContext::Pause(bool pause) {
    return buffer_.Pause(pause) ? NET_SDK_NOERROR : Refusal(NET_SDK_PAUSE_ERROR);
}

SdkErrorCode PlayBackContext::Seek(uint32_t value, SeekUnit unit) {
    if (stream_.byTime) {
        return NET_SDK_NOT_SUPPORT;
    }
    // Asked beforehand, so that a refused seek does not restart a stream that has ended.
    const bool moved =
        channel_->CanSeek(value, unit) && buffer_.Seek([&] { channel_->SendData(PlayBackKind::Start); },
                                                       [&] { return channel_->Seek(value, unit); });
    return moved ? NET_SDK_NOERROR : Refusal(NET_SDK_OPERATION_ERROR);
}

SdkErrorCode PlayBackContext::Send(PlayBackKind kind, uint32_t value) {
    const bool sent = buffer_.Control([&] { return channel_->SendData(kind, value); });
    return sent ? NET_SDK_NOERROR : Refusal(NET_SDK_OPERATION_ERROR);
}

SdkErrorCode PlayBackContext::Refusal(SdkErrorCode error) const {
    return buffer_.IsStopped() ? NET_SDK_INVALID_HANDLE : error;
}

void PlayBackContext::OnStreamData(ByteSpan block) {
    if (requested_) {
        buffer_.Write(block);
    }
}

void PlayBackContext::OnStreamEnd() {
    if (requested_) {
        buffer_.Finish();
    }
}

// The thread outlasts the end of the stream, as a seek may bring it back.
void PlayBackContext::PlayBackThread() {
    // However the thread ends, the delivery must not go on waiting for it to make room.
    const std::unique_ptr<CPlayDataBuffer, BufferCloser> reading(&buffer_);
    std::array<uint8_t, kPieceSize> space;
    while (Deliver(buffer_.Read(space))) {
    }
}

bool PlayBackContext::Deliver(const Piece& piece) {
    switch (piece.kind) {
    case Piece::Kind::Data:
        return callbacks_.onData.function ? DeliverData(piece) : DeliverFrames(piece);
    case Piece::Kind::End:
        if (const auto& onEnd = callbacks_.onEnd; onEnd.function) {
            onEnd.function(HandleOf(*this), stream_.record.sizeKb, NET_SDK_PROGRESS_FINISHED, onEnd.user);
        }
        return true;
    default:
        return false;
    }
}

/// Calls the host until it answers, or until a seek or a stop has made the piece obsolete.
template <typename Call>
bool PlayBackContext::Offer(const Piece& piece, Call call) {
    while (buffer_.IsCurrent(piece)) {
        if (const int32_t answer = call(); answer != 0) {
            return answer > 0;
        }
        platform::SleepFor(kOfferAgainMs);
    }
    return true;
}

bool PlayBackContext::DeliverData(const Piece& piece) {
    const auto& onData = callbacks_.onData;
    const auto length = static_cast<uint32_t>(piece.data.size());
    const bool goOn = Offer(
        piece, [&] { return onData.function(HandleOf(*this), 0, piece.data.data(), length, onData.user); });
    buffer_.Consume(piece);
    return goOn;
}

bool PlayBackContext::DeliverFrames(const Piece& piece) {
    if (std::exchange(readerEpoch_, piece.epoch) != piece.epoch) {
        reader_ = QuendleReader();  // its unfinished frame is from before the seek
    }
    reader_.InputData(piece.data);
    buffer_.Consume(piece);

    const auto& onFrame = callbacks_.onFrame;
    while (const QuendleFrame* frame = reader_.GetNextFrame()) {
        const FrameInfo info = BuildFrameInfo(*frame, FrameSource::Playback);
        if (!Offer(piece, [&] { return onFrame.function(HandleOf(*this), &info, onFrame.user); })) {
            return false;
        }
    }
    return true;
}

}  // namespace dvrlink

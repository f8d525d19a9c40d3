#pragma once

#include <atomic>

#include "device/download_channel.h"
#include "dvrlink/media.h"
#include "sdk/host_callback.h"
#include "sdk/playback/play_data_buffer.h"
#include "sdk/playback/session_thread.h"
#include "sdk/record/frame_reader.h"

namespace dvrlink {

/// Where a playback goes: to `onData` if that is set, else to `onFrame`.
struct PlayBackCallbacks {
    HostCallback<RealDataCallBack> onData;
    HostCallback<RealDataCallBackEx> onFrame;
    HostCallback<ProgressCallBack> onEnd;
};

/// One playback. A delivery thread writes the stream into the buffer, the playback's own thread hands it to
/// the host, and any thread may steer or stop it.
///
/// The buffer is all that they share, and has the only lock. Every request to the device goes out under it,
/// and Stop begins by stopping the buffer, so that nothing of the playback follows its stop. No lock is held
/// while the host is called.
class PlayBackContext final : public MirelTools::IReferable {
public:
    /// The record type matters only to a playback by time.
    PlayBackContext(CDvrDevice& device, const RecordedStream& stream, uint32_t recordType,
                    const PlayBackCallbacks& callbacks);

    /// Makes the channel and the thread. Unless it has succeeded, only Stop may follow.
    SdkErrorCode Open();
    /// Asks the device for the stream.
    SdkErrorCode Start();
    /// Any number of threads may stop it, its own included. No callback begins afterwards.
    void Stop();
    /// True on the playback's own thread, that of its callbacks.
    bool IsOwnThread() const { return thread_.IsCurrent(); }
    /// Waits for that thread as Stop does, after a stop on that thread, which cannot.
    void AwaitThread() { thread_.Finish(COSThread::kStopWaitMs); }
    bool IsThreadRunning() const { return thread_.IsRunning(); }

    /// A control that meets Stop fails as one on a stopped playback does: with NET_SDK_INVALID_HANDLE.
    SdkErrorCode Pause(bool pause);
    SdkErrorCode Seek(uint32_t value, SeekUnit unit);
    SdkErrorCode Send(PlayBackKind kind, uint32_t value = 0);

private:
    using Piece = CPlayDataBuffer::Piece;

    SdkErrorCode Refusal(SdkErrorCode error) const;

    void OnStreamData(ByteSpan block);
    void OnStreamEnd();

    // On the playback's thread. False means that the host wants nothing more.
    void PlayBackThread();
    bool Deliver(const Piece& piece);
    bool DeliverData(const Piece& piece);
    bool DeliverFrames(const Piece& piece);
    template <typename Call>
    bool Offer(const Piece& piece, Call call);

    const Ref<CDvrDevice> device_;
    const RecordedStream stream_;
    const uint32_t recordType_;
    const PlayBackCallbacks callbacks_;

    CPlayDataBuffer buffer_;
    /// What arrives before the request is left over from an earlier playback of the camera channel.
    std::atomic<bool> requested_ = false;

    QuendleReader reader_;
    CPlayDataBuffer::Epoch readerEpoch_ = 0;

    SessionThread thread_;
    Owned<CDvrDownLoadChannel> channel_;  // last: its callbacks use the rest
};

}  // namespace dvrlink

#pragma once

#include <atomic>
#include <functional>

#include "device/channel.h"
#include "device/request_senders.h"

namespace dvrlink {

struct DownloadChanParam {
    RecordedStream stream;
    uint32_t parameter = 0;  // of the bind, of a restart and of the two unnamed operations
    ChannelDataCallback callback;
    /// The device has ended the stream; on the delivery thread, like the data. A restart may follow.
    std::function<void()> onEnd;
};

enum class SeekUnit { Seconds, Percent };

inline DvrChannelType ChannelTypeOf(const RecordedStream& stream) {
    return stream.download ? DVR_CHANNEL_DOWNLOAD : DVR_CHANNEL_PLAYBACK;
}

/// One recording that the device plays back or sends for download, on the connection that all of a device's
/// playbacks and downloads share. Starting the stream is a control request of the channel's owner.
///
/// The channel is active until it is stopped or closed, or the device sends an empty block. The requests
/// below are sent only while it is, take no lock, and say whether they went out; an owner whose requests may
/// meet the stop keeps them from following it.
class CDvrDownLoadChannel final : public CDvrChannel {
public:
    CDvrDownLoadChannel(CDvrDevice& device, const DownloadChanParam& param);

    const RecordedStream& GetStream() const { return param_.stream; }

    bool Pause(bool pause) override;
    /// Any kind but a stop or a seek. Only the changes of speed carry the value.
    bool SendData(PlayBackKind kind, uint32_t value = 0);
    /// Counts from the start of the record. Refuses a percentage outside 1 to 99.
    bool Seek(uint32_t value, SeekUnit unit);
    bool CanSeek(uint32_t value, SeekUnit unit) const;
    /// The RequestSender of a stop whose reply is awaited. Close sends no second stop after it.
    bool StopWithRequestId(const RequestTarget& to);

private:
    void OnFrame(const DvrCmdHead& head, ByteSpan body) override;
    void OnClose() override;

    const DownloadChanParam param_;
    std::atomic<bool> active_ = true;
    std::atomic<bool> ended_ = false;  // the latest frame was the end of the stream
};

}  // namespace dvrlink

#pragma once

#include "device/channel.h"
#include "device/request_senders.h"

namespace dvrlink {

struct MediaChanParam {
    LiveStream stream;
    ChannelDataCallback callback;
};

/// A stream that the device pushes on a connection of its own and that live-stream requests steer. The
/// connection closes with the channel. Starting the stream is a control request of the channel's owner.
class CDvrLiveChannel : public CDvrChannel {
public:
    const LiveStream& GetStream() const { return stream_; }

    /// True while the channel is open, whether or not the request went out.
    bool Pause(bool pause) override;
    /// Switches a flag of the stream whose meaning only the device knows.
    bool SendData(bool flag);

protected:
    CDvrLiveChannel(CDvrDevice& device, DvrChannelType type, const LiveStream& stream,
                    Owned<CTcpCliSocket> connection);

    void OnClose() override;

private:
    const LiveStream stream_;
    Owned<CTcpCliSocket> connection_;
};

/// The live video and audio of one camera channel, block by block as the device sends it.
class CDvrMediaChannel final : public CDvrLiveChannel {
public:
    CDvrMediaChannel(CDvrDevice& device, const MediaChanParam& param, Owned<CTcpCliSocket> connection)
        : CDvrLiveChannel(device, DVR_CHANNEL_MEDIA, param.stream, std::move(connection)),
          callback_(param.callback) {}

private:
    void OnFrame(const DvrCmdHead& /*head*/, ByteSpan body) override { callback_(body); }
    void OnClose() override;

    const ChannelDataCallback callback_;
};

}  // namespace dvrlink

#pragma once

#include "device/channel.h"
#include "device/request_senders.h"

namespace dvrlink {

struct TalkChanParam {
    TalkSettings talk;
    ChannelDataCallback callback;
};

/// Audio in both directions on a connection of its own, which closes with the channel. Starting the talk
/// is a control request of the channel's owner.
class CDvrTalkChannel final : public CDvrChannel {
public:
    CDvrTalkChannel(CDvrDevice& device, const TalkChanParam& param, Owned<CTcpCliSocket> connection)
        : CDvrChannel(device, DVR_CHANNEL_TALK),
          param_(param),
          audioOut_(connection.Share()),
          connection_(std::move(connection)) {}

    /// Sends one block as one frame. Fails for no bytes and after Close.
    bool SendData(ByteSpan audio);

private:
    void OnFrame(const DvrCmdHead& /*head*/, ByteSpan body) override { param_.callback(body); }
    void OnClose() override;

    const TalkChanParam param_;
    const Ref<CTcpCliSocket> audioOut_;  // stays, for a send that races with Close
    Owned<CTcpCliSocket> connection_;
};

}  // namespace dvrlink

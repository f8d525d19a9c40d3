#include "device/talk_channel.h"

#include "device/device.h"

namespace dvrlink {

bool CDvrTalkChannel::SendData(ByteSpan audio) {
    return SendTalkData({*audioOut_, GetDevice().GetSessionId()}, audio);
}

void CDvrTalkChannel::OnClose() {
    const Owned<CTcpCliSocket> closesAfterTheStop = std::move(connection_);
    SendTalkStop(GetDevice().CommandTarget(), param_.talk);
}

}  // namespace dvrlink

#include "device/media_channel.h"

#include "device/device.h"

namespace dvrlink {

CDvrLiveChannel::CDvrLiveChannel(CDvrDevice& device, DvrChannelType type, const LiveStream& stream,
                                 Owned<CTcpCliSocket> connection)
    : CDvrChannel(device, type, stream.camera), stream_(stream), connection_(std::move(connection)) {}

bool CDvrLiveChannel::Pause(bool pause) {
    if (IsClosed()) {
        return false;
    }
    SendRealPlayRequest(GetDevice().CommandTarget(), stream_,
                        pause ? LiveOperation::Pause : LiveOperation::Resume);
    return true;
}

bool CDvrLiveChannel::SendData(bool flag) {
    const auto send = [&](const RequestTarget& to) {
        return SendRealPlayRequest(to, stream_, flag ? LiveOperation::FlagOn : LiveOperation::FlagOff);
    };
    return !IsClosed() && SendWithoutWaiting(GetDevice(), ControlChanParam{.send = send}) == NET_SDK_NOERROR;
}

void CDvrLiveChannel::OnClose() {
    const Owned<CTcpCliSocket> closesAfterTheStop = std::move(connection_);
    SendRealPlayRequest(GetDevice().CommandTarget(), stream_, LiveOperation::Stop);
}

void CDvrMediaChannel::OnClose() {
    if (GetStream().transport == LiveStream::kMulticastTransport) {
        GetDevice().LeaveMulticast(GetChannelNo());
    }
    CDvrLiveChannel::OnClose();
}

}  // namespace dvrlink

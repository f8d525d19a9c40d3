#include "device/device.h"

#include "device/commands.h"

namespace dvrlink {

CDvrDevice::CDvrDevice(const DvrLoginInfo& login, Owned<CTcpCliSocket> commandConnection, std::string address,
                       uint16_t port)
    : login_(login),
      command_(commandConnection.Share()),
      address_(std::move(address)),
      port_(port),
      slots_(GetChannelTotal()),
      commandOwner_(std::move(commandConnection)) {
    command_->SetHeartbeat(PackCmdFrame({.sessionId = login_.sessionId, .command = kCmdHeartbeat}));
}

void CDvrDevice::Start(DisconnectCallback onDisconnect) {
    const std::lock_guard lock(mutex_);
    if (!closed_) {
        command_->SetCallbacks([device = Ref(this),
                                report = std::move(onDisconnect)](uint32_t /*socketId*/) { report(*device); },
                               Dispatcher(nullptr));
    }
}

void CDvrDevice::BeginLogout() {
    loggingOut_ = true;
    EndWaits();
}

void CDvrDevice::EndWaits() {
    pendingBind_.Abandon();
    for (const auto& request : requests_.All()) {
        request->Close();
    }
}

void CDvrDevice::CloseAllConnections() {
    std::unique_lock lock(mutex_);
    closed_ = true;
    const auto playBackConnections = std::exchange(playBackConnections_, {});
    const Owned<CTcpCliSocket> command = std::move(commandOwner_);
    lock.unlock();

    command_->SetCallbacks(nullptr, nullptr);
    EndWaits();
    for (const auto& channel : slots_.All()) {
        channel->Close();
    }
}

uint32_t CDvrDevice::GetChannelTotal() const {
    const auto total = static_cast<int32_t>(login_.channelCount + login_.secondChannelCount);
    return static_cast<uint32_t>(std::clamp<int32_t>(total, 0, kMaxChannels));
}

TalkFormat CDvrDevice::GetTalkFormat() {
    const std::lock_guard lock(mutex_);
    return talkFormat_;
}

void CDvrDevice::SetTalkFormat(const TalkFormat& format) {
    const std::lock_guard lock(mutex_);
    talkFormat_ = format;
}

bool CDvrDevice::SendRequest(const RequestRoute& route, const RequestSender& send,
                             const Ref<CDvrRequestChannel>& channel) {
    const std::atomic<bool>& refused = route.endsStream ? closed_ : loggingOut_;
    // Tested under the list's lock, so that the logout finds every request that got through.
    const auto sendUnlessRefused = [&](const RequestTarget& to) { return !refused && send(to); };
    return requests_.Send(CommandTarget(), route, sendUnlessRefused, channel);
}

void CDvrDevice::RemoveChannel(const CDvrChannel& channel) {
    switch (channel.GetType()) {
    case DVR_CHANNEL_SEARCH:
    case DVR_CHANNEL_CONTROL:
    case DVR_CHANNEL_CONFIG:
        requests_.Remove(channel);
        break;
    default:
        slots_.Remove(channel);
    }
}

}  // namespace dvrlink

#include "device/alarm_channel.h"
#include "device/commands.h"
#include "device/device.h"
#include "device/download_channel.h"
#include "device/face_channel.h"
#include "device/talk_channel.h"
#include "device/upgrade_channel.h"

namespace dvrlink {
namespace {

constexpr uint32_t kConnectWaitMs = 5000;
constexpr uint32_t kDefaultBindWaitMs = 5000;
constexpr uint32_t kMaxLiveCameras = 96;
constexpr Failure kNotOpened{NET_SDK_OPEN_CHANNEL_ERROR};

struct MulticastBlock {
    std::array<uint8_t, 32> address;
    uint32_t port;
};

std::optional<MulticastGroup> ReadMulticastGroup(ByteSpan bindReply) {
    const auto block = Load<MulticastBlock>(bindReply);
    if (!block || FieldText(block->address).empty()) {
        return std::nullopt;
    }
    return MulticastGroup{std::string(FieldText(block->address)), static_cast<uint16_t>(block->port)};
}

RequestSender LiveBind(const LiveStream& stream) {
    return [stream](const RequestTarget& to) { return SendMediaLinkRequest(to, stream); };
}

}  // namespace

// Makes a connection and binds it to the session. Called with `openMutex_` held.
Result<CDvrDevice::BoundConnection> CDvrDevice::Bind(const RequestSender& send, uint16_t command,
                                                     uint32_t timeoutMs) {
    Owned connection(MakeRef<CTcpCliSocket>());
    connection->SetCallbacks(nullptr, Dispatcher(&*connection));
    if (loggingOut_ || connection->Connect(address_, port_, kConnectWaitMs) == ConnectResult::Failed) {
        return Failure{NET_SDK_CONNECT_ERROR};
    }
    const auto waiter = pendingBind_.Expect(*connection, ReplyTo(command));
    const bool sent = !loggingOut_ && send({*connection, login_.sessionId});
    auto reply = sent ? waiter->Wait(timeoutMs != 0 ? timeoutMs : kDefaultBindWaitMs) : std::nullopt;
    pendingBind_.Finish(!sent || reply);
    if (!reply) {
        return Failure{sent ? NET_SDK_TIMEOUT : NET_SDK_SEND_ERROR};
    }
    if (reply->malformed || reply->status != kStatusSuccess) {
        return Failure{reply->malformed ? NET_SDK_DATA_ERROR : NET_SDK_OPEN_STREAM_ERROR};
    }
    return BoundConnection{std::move(connection), std::move(reply->data)};
}

template <typename Channel>
Result<Owned<Channel>> CDvrDevice::File(Owned<Channel> channel) {
    // Filed before the test, so that a logout either finds the channel or is seen here.
    if (!slots_.Put(channel.Share()) || closed_) {
        return kNotOpened;
    }
    return channel;
}

Result<Owned<CDvrMediaChannel>> CDvrDevice::CreateChannel(const MediaChanParam& param, uint32_t timeoutMs) {
    const LiveStream& stream = param.stream;
    const std::lock_guard lock(openMutex_);
    if (stream.camera >= std::min(GetChannelTotal(), kMaxLiveCameras) ||
        slots_.Get(DVR_CHANNEL_MEDIA, stream.camera)) {
        return kNotOpened;
    }
    const bool multicast = stream.transport == LiveStream::kMulticastTransport;
    if (multicast && (stream.streamKind >= CMulticastReceivers::kStreamKinds ||
                      stream.camera >= CMulticastClient::kSlotCount)) {
        return Failure{NET_SDK_PARAMETER_ERROR};
    }
    auto bound = Bind(LiveBind(stream), kCmdLiveBind, timeoutMs);
    if (!bound) {
        return Failure{bound.Error()};
    }
    if (multicast && !multicast_.Join(stream.streamKind, stream.camera, ReadMulticastGroup(bound->reply),
                                      Dispatcher(&*bound->connection))) {
        return Failure{NET_SDK_CONNECT_ERROR};
    }
    return File(Owned(MakeRef<CDvrMediaChannel>(*this, param, std::move(bound->connection))));
}

Result<Owned<CDvrFaceChannel>> CDvrDevice::CreateChannel(const FaceChanParam& param, uint32_t timeoutMs) {
    const std::lock_guard lock(openMutex_);
    if (slots_.Get(DVR_CHANNEL_FACE)) {
        return kNotOpened;
    }
    auto bound = Bind(LiveBind(param.stream), kCmdLiveBind, timeoutMs);
    if (!bound) {
        return bound.Error() == NET_SDK_CONNECT_ERROR ? kNotOpened : Failure{bound.Error()};
    }
    return File(Owned(MakeRef<CDvrFaceChannel>(*this, param, std::move(bound->connection))));
}

Result<Owned<CDvrDownLoadChannel>> CDvrDevice::CreateChannel(const DownloadChanParam& param) {
    const uint32_t camera = param.stream.record.channel;
    leftovers_.AwaitSilence({ChannelTypeOf(param.stream), camera}, loggingOut_);
    if (camera >= GetChannelTotal() || !EnsurePlayBackConnection(param)) {
        return kNotOpened;
    }
    return File(Owned(MakeRef<CDvrDownLoadChannel>(*this, param)));
}

Result<Owned<CDvrTalkChannel>> CDvrDevice::CreateChannel(const TalkChanParam& param) {
    const TalkFormat format = GetTalkFormat();
    const std::lock_guard lock(openMutex_);
    if (slots_.Get(DVR_CHANNEL_TALK)) {
        return kNotOpened;
    }
    auto bound = Bind([&](const RequestTarget& to) { return SendTalkStart(to, param.talk, format); },
                      kCmdTalkBind, kDefaultBindWaitMs);
    if (!bound) {
        return kNotOpened;
    }
    return File(Owned(MakeRef<CDvrTalkChannel>(*this, param, std::move(bound->connection))));
}

Result<Owned<CDvrAlarmChannel>> CDvrDevice::CreateChannel(const AlarmChanParam& param) {
    // Filed first, for the alarms that the device sends the moment it is asked.
    auto channel = File(Owned(MakeRef<CDvrAlarmChannel>(*this, param)));
    if (!channel || !(*channel)->Subscribe(true)) {
        return kNotOpened;
    }
    return channel;
}

Result<Owned<CDvrUpgradeChannel>> CDvrDevice::CreateChannel(const DvrUpgradeParam& param) {
    return File(Owned(MakeRef<CDvrUpgradeChannel>(*this, param)));
}

bool CDvrDevice::HasPlayBackConnection() {
    const std::lock_guard lock(mutex_);
    return !playBackConnections_.empty() && playBackConnections_.back()->IsConnected();
}

// Only a bind takes `openMutex_`: a stream on the bound connection waits for no other open.
bool CDvrDevice::EnsurePlayBackConnection(const DownloadChanParam& param) {
    if (HasPlayBackConnection()) {
        return true;
    }
    const std::lock_guard opening(openMutex_);
    if (HasPlayBackConnection()) {
        return true;
    }
    auto bound =
        Bind([&](const RequestTarget& to) { return SendDownloadRequest(to, param.stream, param.parameter); },
             kCmdPlayBackBind, kDefaultBindWaitMs);
    const std::lock_guard lock(mutex_);
    if (!bound || closed_) {
        return false;
    }
    playBackConnections_.remove_if([](const auto& connection) { return !connection->HasSocket(); });
    playBackConnections_.push_back(std::move(bound->connection));
    return true;
}

}  // namespace dvrlink

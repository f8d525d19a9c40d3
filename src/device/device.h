#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>

#include "device/channel_slots.h"
#include "device/leftovers.h"
#include "device/multicast_receivers.h"
#include "device/pending_bind.h"
#include "device/request_list.h"
#include "device/request_senders.h"

namespace dvrlink {

class CDvrAlarmChannel;
class CDvrDownLoadChannel;
class CDvrFaceChannel;
class CDvrMediaChannel;
class CDvrTalkChannel;
class CDvrUpgradeChannel;
struct AlarmChanParam;
struct DownloadChanParam;
struct DvrUpgradeParam;
struct FaceChanParam;
struct MediaChanParam;
struct TalkChanParam;

/// What a device says of itself when it accepts a login.
struct DvrLoginInfo {
    uint32_t sessionId = 0;
    uint32_t channelCount = 0;
    uint32_t secondChannelCount = 0;
    uint32_t protocolFlag = 0;  // 0 for the legacy layouts of the configuration records
};

/// One logged-in device: its connections and the channels that are open on it. Channels and connections
/// hold references to it until they are closed, which CloseAllConnections sees to.
///
/// Host threads open and close channels, delivery threads look them up, the ticker drives the heartbeat.
/// The containers have their own locks. `openMutex_` lets one stream open that binds a connection run at a
/// time and is held while it waits; `mutex_` guards the talk format and the playback connections and is
/// never held while waiting.
class CDvrDevice final : public MirelTools::IReferable {
public:
    using DisconnectCallback = std::function<void(CDvrDevice&)>;

    /// The header's camera channel is one byte.
    static constexpr uint32_t kMaxChannels = 256;

    CDvrDevice(const DvrLoginInfo& login, Owned<CTcpCliSocket> commandConnection, std::string address,
               uint16_t port);

    /// Begins to dispatch what arrives. The callback reports the loss of the command connection once, even
    /// one that happened before this call, and only after the frames that arrived before the loss have been
    /// dispatched. It runs on a delivery thread, or on this one, and must not wait.
    void Start(DisconnectCallback onDisconnect);
    /// True from the loss of the command connection, or its close, on; also while the callback is yet to
    /// come.
    bool IsLost() const { return !command_->IsConnected(); }
    /// True the first time only, so that a loss that is noticed twice is reported once.
    bool TakeLoss() { return !lossTaken_.exchange(true); }
    /// Sends the heartbeat and checks the receive time-out; to be called about once a second.
    void KeepAlive() { command_->OnTimer(); }

    /// Tells the services that no new session may be listed for this device, and ends the waits for replies:
    /// the logout is about to wait for callbacks and threads that may be in one. From here on only requests
    /// that end a stream are sent.
    void BeginLogout();
    bool IsLoggingOut() const { return loggingOut_; }
    /// Closes every channel and connection for good, and so ends every wait for a reply.
    void CloseAllConnections();

    uint32_t GetSessionId() const { return login_.sessionId; }
    uint32_t GetChannelCount() const { return login_.channelCount; }
    uint32_t GetSecondChannelCount() const { return login_.secondChannelCount; }
    /// The sum of both counts, kept between 0 and kMaxChannels.
    uint32_t GetChannelTotal() const;
    uint32_t GetProtocolFlag() const { return login_.protocolFlag; }
    const std::string& GetDeviceIP() const { return address_; }
    uint16_t GetPort() const { return port_; }
    TalkFormat GetTalkFormat();
    void SetTalkFormat(const TalkFormat& format);

    /// For a frame on the command connection that needs no id from the request counter.
    RequestTarget CommandTarget(uint32_t requestId = 0) { return {*command_, login_.sessionId, requestId}; }
    /// What SendAndWait and SendWithoutWaiting are built on. The channel may be null.
    bool SendRequest(const RequestRoute& route, const RequestSender& send,
                     const Ref<CDvrRequestChannel>& channel);

    /// The channel factory. A stream's open connects, binds and waits for the device, 5000 ms where the
    /// time-out is 0; the callback may run before it returns. A failure without a more telling code, such
    /// as a camera channel that does not exist or is taken, is NET_SDK_OPEN_CHANNEL_ERROR.
    Result<Owned<CDvrMediaChannel>> CreateChannel(const MediaChanParam& param, uint32_t timeoutMs);
    Result<Owned<CDvrFaceChannel>> CreateChannel(const FaceChanParam& param, uint32_t timeoutMs);
    /// Takes the camera channel over from an earlier stream of the same kind, or waits out the rest of one
    /// that was just stopped.
    Result<Owned<CDvrDownLoadChannel>> CreateChannel(const DownloadChanParam& param);
    Result<Owned<CDvrTalkChannel>> CreateChannel(const TalkChanParam& param);
    Result<Owned<CDvrAlarmChannel>> CreateChannel(const AlarmChanParam& param);
    /// Sends nothing, and takes the device's one place for a transfer over from an earlier one.
    Result<Owned<CDvrUpgradeChannel>> CreateChannel(const DvrUpgradeParam& param);

    /// For the channels' Close.
    void RemoveChannel(const CDvrChannel& channel);
    void OnCutOff(const CDvrChannel& channel) {
        leftovers_.OnCutOff({channel.GetType(), channel.GetChannelNo()});
    }
    void LeaveMulticast(uint32_t camera) { multicast_.Leave(camera); }

private:
    struct BoundConnection {
        Owned<CTcpCliSocket> connection;
        ByteVector reply;  // what follows the head of the bind's reply
    };

    void EndWaits();

    // The receive dispatcher. `from` is null for the command connection.
    SocketDataCallback Dispatcher(const CTcpCliSocket* from);
    void OnDeviceData(const CTcpCliSocket* from, ByteSpan frame);
    Ref<CDvrChannel> GetChannel(const DvrCmdHead& head, ByteSpan body);

    // The channel factory.
    Result<BoundConnection> Bind(const RequestSender& send, uint16_t command, uint32_t timeoutMs);
    bool HasPlayBackConnection();
    bool EnsurePlayBackConnection(const DownloadChanParam& param);
    template <typename Channel>
    Result<Owned<Channel>> File(Owned<Channel> channel);

    const DvrLoginInfo login_;
    const Ref<CTcpCliSocket> command_;
    const std::string address_;
    const uint16_t port_;

    CChannelSlots slots_;
    CRequestList requests_;
    CMulticastReceivers multicast_;
    CLeftovers leftovers_;
    CPendingBind pendingBind_;
    std::atomic<bool> loggingOut_ = false;
    std::atomic<bool> closed_ = false;
    std::atomic<bool> lossTaken_ = false;

    std::mutex openMutex_;
    std::mutex mutex_;
    TalkFormat talkFormat_ = kDefaultTalkFormat;
    Owned<CTcpCliSocket> commandOwner_;
    // The last is in use; any before it were lost, and may still be delivering what they received.
    std::list<Owned<CTcpCliSocket>> playBackConnections_;
};

}  // namespace dvrlink

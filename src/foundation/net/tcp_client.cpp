#include "foundation/net/tcp_client.h"

#include "foundation/net/completion_key.h"
#include "foundation/os/clock.h"
#include "foundation/os/print.h"
#include "foundation/os/seam.h"

namespace dvrlink {
namespace {

constexpr uint32_t kReconnectAttemptMs = 2000;

}  // namespace

ConnectResult TPTCPClient::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) {
    if (IsConnected()) {
        return ConnectResult::AlreadyConnected;
    }
    const auto remote = platform::Endpoint::Parse(host, port);
    if (!remote) {
        return ConnectResult::Failed;
    }
    ReplaceLink(nullptr);
    platform::Socket socket;
    {
        const std::lock_guard lock(mutex_);
        remote_ = *remote;
        socket = StartConnect();
    }
    if (!socket.IsOpen() || !socket.WaitConnected(timeoutMs)) {
        CloseUnwatchedSocket(socket);
        return ConnectResult::Failed;
    }
    return Attach(std::move(socket), false) ? ConnectResult::Connected : ConnectResult::Failed;
}

ConnectResult TPTCPClient::BindConnect(const std::string& localAddress, uint16_t localPort,
                                       const std::string& host, uint16_t port) {
    const auto local = ParseLocalEndpoint(localAddress, localPort);
    if (!local) {
        return ConnectResult::Failed;
    }
    {
        const std::lock_guard lock(mutex_);
        local_ = *local;
    }
    return Connect(host, port, kBindConnectWaitMs);
}

bool TPTCPClient::IsConnected() const {
    const auto link = Link();
    return link && link->CanSend();
}

SendResult TPTCPClient::Send(uint32_t sendId, CAutoBufferPtr data) {
    const auto link = Link();
    return link ? link->Send(sendId, std::move(data)) : SendResult::NotConnected;
}

void TPTCPClient::SetHeartbeat(ByteSpan frame) {
    const std::lock_guard lock(mutex_);
    heartbeat_ = CAutoBuffer::Create(ToVector(frame));
}

void TPTCPClient::OnTimer() {
    if (const auto link = Link(); link && !link->IsLost()) {
        CheckClocks(*link);
    } else if (reconnect_) {
        Reconnect();
    }
}

void TPTCPClient::Close() {
    Owned<CSocketLink> closed;  // closed once the lock has been released
    platform::Socket connecting;
    {
        const std::lock_guard lock(mutex_);
        reconnect_ = false;
        closed = Owned(std::exchange(link_, nullptr));
        connecting = std::exchange(reconnecting_, {});
    }
    CloseUnwatchedSocket(connecting);
}

void TPTCPClient::CloseLost(uint32_t socketId) {
    Owned<CSocketLink> lost;  // closed once the lock has been released
    const std::lock_guard lock(mutex_);
    if (link_ && link_->GetId() == socketId && link_->IsLost()) {
        lost = Owned(std::exchange(link_, nullptr));
    }
}

Ref<CSocketLink> TPTCPClient::Link() const {
    const std::lock_guard lock(mutex_);
    return link_;
}

void TPTCPClient::OnLinkDrained(CSocketLink& link) {
    listener_.onClose(link.GetId());
    const std::lock_guard lock(mutex_);
    if (link_.Get() == &link) {
        lossReported_ = true;
    }
}

// The old link closes when the caller drops the result, which is after the lock has been released.
Owned<CSocketLink> TPTCPClient::ReplaceLink(Ref<CSocketLink> link) {
    const std::lock_guard lock(mutex_);
    lossReported_ = false;
    return Owned(std::exchange(link_, std::move(link)));
}

platform::Socket TPTCPClient::StartConnect() {
    platform::Socket socket = CreateSocket(platform::Socket::Stream(remote_.family), local_);
    if (!socket.IsOpen() || !socket.Connect(remote_)) {
        CloseUnwatchedSocket(socket);
        return {};
    }
    // Requests are small and written whole; gathering them would only add the peer's delayed acknowledgement.
    socket.DisableSendDelay();
    return socket;
}

bool TPTCPClient::Attach(platform::Socket socket, bool isReconnection) {
    const auto socketId = static_cast<uint32_t>(socket.GetHandle());
    const auto link = CSocketLink::Open(*this, std::move(socket), socketId);
    if (!link) {
        return false;
    }
    if (isReconnection) {
        // Nothing is received before the start, and the lost link's last frame has gone up with its loss.
        listener_.onReconnect(socketId);
        OSReachSeam("tcp_client.reconnection_opened");
    }
    {
        Owned<CSocketLink> replaced;  // closed once the lock has been released
        const std::lock_guard lock(mutex_);
        if (isReconnection && !reconnect_) {
            replaced = Owned(link);
            return false;
        }
        replaced = Owned(std::exchange(link_, link));
        lossReported_ = false;
    }
    if (!link->Start()) {
        Owned<CSocketLink> failed;
        const std::lock_guard lock(mutex_);
        if (link_ == link) {
            failed = Owned(std::exchange(link_, nullptr));
        }
        return false;
    }
    return true;
}

void TPTCPClient::CheckClocks(CSocketLink& link) {
    // In this order, so that a receive in between cannot lie after `now`.
    const auto silentSince = link.SilentSince();
    const uint32_t now = OSGetTickCount();
    if (checkReceiveTimeout_ && silentSince && now - *silentSince > kReceiveTimeoutMs) {
        OSDebugPrint("disconnect---------------::%d-%d=%d\n", static_cast<int>(now),
                     static_cast<int>(*silentSince), static_cast<int>(now - *silentSince));
        link.Abandon();
        return;
    }
    if (link.HasOutlivedItsSends()) {
        OSDebugPrint("sends failed, disconnect---------------\n");
        link.Abandon();
        return;
    }
    if (!lastHeartbeat_ || now - *lastHeartbeat_ > kHeartbeatIntervalMs) {
        lastHeartbeat_ = now;
        std::unique_lock lock(mutex_);
        const CAutoBufferPtr heartbeat = heartbeat_;
        lock.unlock();
        link.Send(kUnreportedSendId, heartbeat);
    }
}

// Under the lock that Close takes, so that a connect that it has ended is neither begun nor taken up.
void TPTCPClient::Reconnect() {
    const uint32_t now = OSGetTickCount();
    {
        Owned<CSocketLink> lost;  // closed once the lock has been released
        const std::lock_guard lock(mutex_);
        // Closing the lost link sooner would drop its loss, and the frames that are still to go up before it.
        if (!reconnect_ || (link_ && !lossReported_)) {
            return;
        }
        if (!reconnecting_.IsOpen() || now - lastConnectAttempt_ > kReconnectAttemptMs) {
            lost = Owned(std::exchange(link_, nullptr));
            CloseUnwatchedSocket(reconnecting_);
            reconnecting_ = StartConnect();
            lastConnectAttempt_ = now;
        }
    }
    OSReachSeam("tcp_client.connect_started");
    platform::Socket connected;
    {
        const std::lock_guard lock(mutex_);
        if (!reconnecting_.IsOpen() || !reconnecting_.WaitConnected(0)) {
            return;
        }
        connected = std::exchange(reconnecting_, {});
    }
    Attach(std::move(connected), true);
}

}  // namespace dvrlink

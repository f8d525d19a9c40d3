#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/net/socket_link.h"

namespace dvrlink {

enum class ConnectResult { Connected, AlreadyConnected, Failed };

/// One outgoing TCP connection with a heartbeat, a receive time-out and a short grace after a failed send,
/// all driven by its owner's tick.
///
/// `mutex_` guards the fields and is never held while waiting or reporting. One thread connects and one
/// ticks at a time; any may send or close.
///
/// With reconnection on, a tick replaces a lost link once its loss has been reported, after its last frame,
/// and the new link is filed under `mutex_` only while reconnection is still wanted.
class TPTCPClient final : public ITPObject {
public:
    static constexpr uint32_t kBindConnectWaitMs = 3000;
    static constexpr uint32_t kHeartbeatIntervalMs = 15000;

    explicit TPTCPClient(ITPListener& listener) : ITPObject(listener) {}

    /// The host is a numeric address of either family.
    ConnectResult Connect(const std::string& host, uint16_t port, uint32_t timeoutMs);
    /// Connects from the given local address, which may be empty, and port.
    ConnectResult BindConnect(const std::string& localAddress, uint16_t localPort, const std::string& host,
                              uint16_t port);
    /// True while it can send: not once it is lost, nor from a failed send on, while what had come is read.
    bool IsConnected() const;
    /// True from the connect until the close, also after a loss.
    bool HasSocket() const { return static_cast<bool>(Link()); }

    SendResult Send(uint32_t sendId, CAutoBufferPtr data);
    void SetHeartbeat(ByteSpan frame);
    /// To be called about once a second.
    void OnTimer();

    /// Reports nothing, and ends automatic reconnection, with the connect that it had under way: once it has
    /// returned no new link is filed.
    void Close();
    /// Closes the connection of this id if it is the one in use and lost; a later one stays.
    void CloseLost(uint32_t socketId);

private:
    // A loss is reported once the frames that came before it have gone up, so that none is lost to it.
    void OnLinkLost(CSocketLink& link) override { link.ReportWhenDrained(); }
    void OnLinkDrained(CSocketLink& link) override;

    Ref<CSocketLink> Link() const;
    Owned<CSocketLink> ReplaceLink(Ref<CSocketLink> link);
    /// Called with `mutex_` held.
    platform::Socket StartConnect();
    bool Attach(platform::Socket socket, bool isReconnection);
    void CheckClocks(CSocketLink& link);
    void Reconnect();

    mutable std::mutex mutex_;
    Ref<CSocketLink> link_;
    bool lossReported_ = false;  // of `link_`
    platform::Socket reconnecting_;
    platform::Endpoint local_;
    platform::Endpoint remote_;
    CAutoBufferPtr heartbeat_;

    // Used by the ticking thread alone.
    std::optional<uint32_t> lastHeartbeat_;
    uint32_t lastConnectAttempt_ = 0;
};

}  // namespace dvrlink

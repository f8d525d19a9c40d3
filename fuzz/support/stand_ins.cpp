// All that a fuzz target replaces of the library: the two client transports, the event's wait and the clock.
// Everything above them, from the frame assembler to the exports, is the code that ships.

#include "foundation/net/tcp_client.h"
#include "foundation/net/udp_client.h"
#include "foundation/os/event.h"
#include "fuzz/support/network.h"

namespace dvrlink {
namespace {

using test::Network;
using test::ScopedPeer;

/// The library's own threads have no peer to call on. Their waits are real, but this many times shorter.
constexpr uint32_t kSpeedUp = 100;

SendResult SendOn(const ITPObject& transport, CAutoBuffer& frame) {
    return Network::Instance().Send(transport, frame.GetBuffer()) ? SendResult::Sent : SendResult::Failed;
}

}  // namespace

ConnectResult TPTCPClient::Connect(const std::string& /*host*/, uint16_t port, uint32_t /*timeoutMs*/) {
    Network::Instance().Open(*this, listener_, port);
    return ConnectResult::Connected;
}

ConnectResult TPTCPClient::BindConnect(const std::string& /*localAddress*/, uint16_t /*localPort*/,
                                       const std::string& host, uint16_t port) {
    return Connect(host, port, kBindConnectWaitMs);
}

bool TPTCPClient::IsConnected() const {
    return Network::Instance().IsConnected(*this);
}

SendResult TPTCPClient::Send(uint32_t /*sendId*/, CAutoBufferPtr data) {
    return SendOn(*this, *data);
}

void TPTCPClient::Close() {
    Network::Instance().Close(*this);
}

void TPTCPClient::CloseLost(uint32_t /*socketId*/) {
    Close();
}

void TPTCPClient::SetHeartbeat(ByteSpan /*frame*/) {}
void TPTCPClient::OnTimer() {}
// No link is opened here, so none drains.
void TPTCPClient::OnLinkDrained(CSocketLink& /*link*/) {}

Ref<CSocketLink> TPTCPClient::Link() const {
    return nullptr;
}

bool TPUDPClient::BindOpen(const std::string& /*localAddress*/, uint16_t /*localPort*/,
                           const std::string& address, uint16_t port) {
    if (!address.empty() && !platform::Endpoint::Parse(address, port)) {
        return false;
    }
    Network::Instance().Open(*this, listener_, port);
    return true;
}

SendResult TPUDPClient::Send(uint32_t /*sendId*/, CAutoBufferPtr data) {
    return SendOn(*this, *data);
}

void TPUDPClient::Close() {
    Network::Instance().Close(*this);
}

platform::Socket TPUDPClient::MakeSocket(const platform::Endpoint&, const platform::Endpoint&) {
    return {};
}

platform::Socket TPBroadcast::MakeSocket(const platform::Endpoint&, const platform::Endpoint&) {
    return {};
}

platform::Socket TPMulticastClient::MakeSocket(const platform::Endpoint&, const platform::Endpoint&) {
    return {};
}

COSEvent::COSEvent(Mode mode) : event_(platform::Event::Create(mode == Mode::ManualReset, false)) {}

bool COSEvent::Wait(uint32_t milliseconds) {
    if (!ScopedPeer::IsPresent()) {
        return event_->Wait(milliseconds == kWaitForever ? kWaitForever : milliseconds / kSpeedUp);
    }
    while (!event_->Wait(0)) {
        if (!ScopedPeer::Speak()) {
            return event_->Wait(0);
        }
    }
    return true;
}

uint32_t platform::TickCount() {
    return 0;
}

void platform::SleepFor(uint32_t /*milliseconds*/) {}
void platform::RequestMillisecondTimers() {}

}  // namespace dvrlink

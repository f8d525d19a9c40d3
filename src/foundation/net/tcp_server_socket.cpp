#include "foundation/net/tcp_server_socket.h"

namespace dvrlink {

void CTcpSvrSocket::StopListen() {
    transport_.Close();
    const std::lock_guard lock(mutex_);
    clients_.clear();
}

SendResult CTcpSvrSocket::Send(uint32_t connectionId, ByteVector frame) {
    return transport_.Send(connectionId, sendSequence_++, CAutoBuffer::Create(std::move(frame)));
}

bool CTcpSvrSocket::onAccept(uint32_t connectionId, const platform::Endpoint& /*peer*/) {
    const std::lock_guard lock(mutex_);
    clients_.emplace(connectionId, CFrameAssembler::StartByte::Unchecked);
    return true;
}

void CTcpSvrSocket::onClientClose(uint32_t connectionId) {
    const std::lock_guard lock(mutex_);
    clients_.erase(connectionId);
}

bool CTcpSvrSocket::onData(uint32_t connectionId, ByteSpan chunk, const platform::Endpoint& /*peer*/) {
    const std::lock_guard lock(mutex_);
    const auto client = clients_.find(connectionId);
    return client == clients_.end() || client->second.Append(chunk);
}

bool CTcpSvrSocket::onDealData(uint32_t connectionId, MutableByteSpan scratch) {
    std::unique_lock lock(mutex_);
    const auto client = clients_.find(connectionId);
    const ByteSpan frame = client == clients_.end() ? ByteSpan() : client->second.ExtractPacket(scratch);
    const auto callbacks = callbacks_;
    lock.unlock();
    if (!frame.empty() && callbacks->onFrame) {
        callbacks->onFrame(connectionId, frame);
    }
    return !frame.empty();
}

}  // namespace dvrlink

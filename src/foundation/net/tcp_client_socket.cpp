#include "foundation/net/tcp_client_socket.h"

namespace dvrlink {
namespace {

constexpr uint32_t kLoginReplyBodyLimit = 200;

}  // namespace

ConnectResult CTcpCliSocket::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) {
    CloseIfLost();
    return transport_.Connect(host, port, timeoutMs);
}

ConnectResult CTcpCliSocket::BindConnect(const std::string& localAddress, uint16_t localPort,
                                         const std::string& host, uint16_t port) {
    CloseIfLost();
    return transport_.BindConnect(localAddress, localPort, host, port);
}

void CTcpCliSocket::SetCallbacks(SocketCloseCallback onLoss, SocketDataCallback onFrame) {
    CTcpSocket::SetCallbacks(onLoss, std::move(onFrame));
    if (!onLoss) {
        return;
    }
    std::unique_lock lock(mutex_);
    const auto loss = std::exchange(unreportedLoss_, std::nullopt);
    lock.unlock();
    if (loss) {
        onLoss(*loss);
    }
}

void CTcpCliSocket::Close() {
    transport_.Close();
    ForgetConnection();
}

ByteVector CTcpCliSocket::GetReply() {
    const std::lock_guard lock(mutex_);
    return reply_;
}

bool CTcpCliSocket::onData(uint32_t /*socketId*/, ByteSpan chunk, const platform::Endpoint& /*peer*/) {
    const std::lock_guard lock(mutex_);
    return assembler_.Append(chunk);
}

MutableByteSpan CTcpCliSocket::onReceiveArea(uint32_t /*socketId*/, size_t wanted) {
    const std::lock_guard lock(mutex_);
    return assembler_.Reserve(wanted);
}

void CTcpCliSocket::onReceivedInPlace(uint32_t /*socketId*/, ByteSpan chunk) {
    const std::lock_guard lock(mutex_);
    assembler_.Commit(chunk);
}

bool CTcpCliSocket::onDealData(uint32_t socketId, MutableByteSpan scratch) {
    std::unique_lock lock(mutex_);
    const CFrameAssembler::Peeked frame = assembler_.PeekPacket(scratch);
    if (frame.bytes.empty()) {
        return false;
    }
    CaptureLoginReply(frame.bytes);
    const auto callbacks = callbacks_;
    lock.unlock();
    if (callbacks->onFrame) {
        callbacks->onFrame(socketId, frame.bytes);
    }
    lock.lock();
    assembler_.Release(frame);
    return true;
}

void CTcpCliSocket::onClose(uint32_t socketId) {
    std::unique_lock lock(mutex_);
    const auto callbacks = callbacks_;
    if (!callbacks->onLoss) {
        unreportedLoss_ = socketId;
    }
    lock.unlock();
    if (callbacks->onLoss) {
        callbacks->onLoss(socketId);
    } else {
        transport_.CloseLost(socketId);
    }
}

void CTcpCliSocket::CaptureLoginReply(ByteSpan frame) {
    const auto head = Load<DvrCmdHead>(frame);
    if (head && head->command == ReplyTo(kCmdLogin) && head->length < kLoginReplyBodyLimit) {
        reply_ = ToVector(frame);
        replyEvent_.Set();
    }
}

// Half a frame from an earlier connection must not meet the bytes of the next.
void CTcpCliSocket::CloseIfLost() {
    if (transport_.HasSocket() && !transport_.IsConnected()) {
        transport_.Close();
    }
    if (!transport_.HasSocket()) {
        ForgetConnection();
    }
}

void CTcpCliSocket::ForgetConnection() {
    const std::lock_guard lock(mutex_);
    assembler_.Clear();
    unreportedLoss_.reset();
}

}  // namespace dvrlink

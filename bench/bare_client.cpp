/*
 * Logs in over a command connection and opens a further connection for each stream, tied to the
 * login by the session number that every request carries. Bind finishes the exchange on the new
 * connection before the start request goes out on the command connection. Both kinds of connection
 * cut frames out of one buffer without copying them, refilling it only when the next frame is
 * incomplete.
 */
#include "bench/bare_client.h"

#include <cstring>

#include "bench/report.h"
#include "simulator/protocol.h"

namespace dvrlink::bench {
namespace {

using namespace test;
using namespace test::protocol;

constexpr int kSocketBufferSize = 102400;
constexpr size_t kReadSize = 32768;
constexpr size_t kSessionInLoginReply = 16;
constexpr size_t kPlaybackRecordSize = 188;

Bytes LiveRecord(uint32_t operation, uint32_t camera, uint32_t streamKind) {
    return Words({operation, camera, streamKind, 0, 0});
}

}  // namespace

BareConnection::BareConnection(uint16_t port)
    : connection_(TcpConnection::Connect(kLoopback, port, kSocketBufferSize)),
      buffer_(2 * kReadSize),
      unread_(buffer_.data(), 0) {
    Require(connection_ != nullptr, "the bare reader cannot connect");
}

ByteView BareConnection::ReadBody() {
    // The header has to be complete before the frame's size can be taken from it, so the order of
    // the two tests matters.
    while (unread_.size() < kWireHeaderSize || unread_.size() < AnnouncedFrameSize(unread_)) {
        if (!Refill()) {
            return {};
        }
    }
    const ByteView frame = unread_.first(AnnouncedFrameSize(unread_));
    unread_ = unread_.subspan(frame.size());
    return frame.subspan(kWireHeaderSize);
}

bool BareConnection::Refill() {
    const size_t kept = unread_.size();
    // Refill runs only while a frame is incomplete, so a longer tail means a frame of more than
    // 32768 bytes. Up to that limit the doubled buffer has room for a full read behind the tail:
    // 100 kept bytes move to the front and new ones land from offset 100.
    Require(kept <= kReadSize, "a frame is too large for the bare reader");
    std::memmove(buffer_.data(), unread_.data(), kept);
    const size_t received = connection_->ReceiveSome(std::span(buffer_).subspan(kept, kReadSize));
    unread_ = std::span(buffer_).first(kept + received);
    return received != 0;
}

BareSession::BareSession(uint16_t port) : port_(port), commands_(port) {
    commands_.Send(EncodeFrame({.command = kLogin}));
    session_ = ReadU32(commands_.ReadBody(), kSessionInLoginReply);
}

Bytes BareSession::EncodeRequest(uint16_t command, uint32_t camera, ByteView payload) const {
    return EncodeFrame(
        {.session = session_, .command = command, .body = Concat({Words({session_, 0, camera}), payload})});
}

std::unique_ptr<BareConnection> BareSession::OpenLive(uint32_t camera, uint32_t streamKind) {
    const Bytes record = LiveRecord(kLiveStart, camera, streamKind);
    return Bind(EncodeRequest(kLiveBind, camera, record), EncodeRequest(kLiveControl, camera, record));
}

void BareSession::Resume(uint32_t camera, uint32_t streamKind) {
    // The reply stays unread on the command connection, so a later ReadBody there would return it
    // first.
    commands_.Send(EncodeRequest(kLiveControl, camera, LiveRecord(kLiveResume, camera, streamKind)));
}

std::unique_ptr<BareConnection> BareSession::OpenDownload() {
    const Bytes record = ByteWriter().U32(kDownloadStart).PadTo(kPlaybackRecordSize).Take();
    return Bind(EncodeRequest(kPlaybackBind, 0, record), EncodeRequest(kPlaybackControl, 0, record));
}

std::unique_ptr<BareConnection> BareSession::Bind(ByteView bind, ByteView start) {
    auto connection = std::make_unique<BareConnection>(port_);
    connection->Send(bind);
    connection->ReadBody();
    commands_.Send(start);
    // Taking the reply here keeps the command connection in step, one reply for each request.
    commands_.ReadBody();
    return connection;
}

}  // namespace dvrlink::bench

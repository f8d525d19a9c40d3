#pragma once

#include <memory>

#include "simulator/wire_frame.h"
#include "support/sockets.h"

// The yardstick: the least that any client must do, with none of the library.
namespace dvrlink::bench {

/// A blocking connection with the library's socket buffer size, read 32 KB at a time and cut in place.
/// One thread at a time enters.
class BareConnection {
public:
    explicit BareConnection(uint16_t port);

    void Send(test::ByteView frame) { connection_->Send(frame); }
    /// The body of the next frame, valid until the next call. Empty when the connection has ended.
    test::ByteView ReadBody();

private:
    bool Refill();

    const std::unique_ptr<test::TcpConnection> connection_;
    test::Bytes buffer_;
    std::span<uint8_t> unread_;
};

/// A login, and the requests that start its streams.
class BareSession {
public:
    explicit BareSession(uint16_t port);

    BareConnection& Commands() { return commands_; }
    test::Bytes EncodeRequest(uint16_t command, uint32_t camera, test::ByteView payload = {}) const;

    std::unique_ptr<BareConnection> OpenLive(uint32_t camera, uint32_t streamKind);
    /// Does not wait for the reply, as the library does not.
    void Resume(uint32_t camera, uint32_t streamKind);
    std::unique_ptr<BareConnection> OpenDownload();

private:
    std::unique_ptr<BareConnection> Bind(test::ByteView bind, test::ByteView start);

    const uint16_t port_;
    BareConnection commands_;
    uint32_t session_ = 0;
};

}  // namespace dvrlink::bench

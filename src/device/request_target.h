#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "foundation/net/tcp_client_socket.h"

namespace dvrlink {

/// Where a request goes, and the ids that it carries.
struct RequestTarget {
    CTcpCliSocket& connection;
    uint32_t sessionId = 0;
    uint32_t requestId = 0;

    /// Packs and sends one frame; the ids and the length are filled in.
    SendResult Transmit(DvrCmdHead head, std::optional<DvrCmdSubHead> subHead = {},
                        ByteSpan body = {}) const {
        head.sessionId = sessionId;
        head.requestId = requestId;
        return connection.Send(PackCmdFrame(head, subHead, body));
    }

    bool Send(const DvrCmdHead& head, std::optional<DvrCmdSubHead> subHead = {}, ByteSpan body = {}) const {
        return Transmit(head, subHead, body) == SendResult::Sent;
    }
};

/// Sends one request and says whether it went out. Called at most once, before the call that was given it
/// returns, and under a lock of the device: it must not wait.
using RequestSender = std::function<bool(const RequestTarget& to)>;

}  // namespace dvrlink

#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "foundation/net/tcp_client_socket.h"

namespace dvrlink {

/// Gives a request its id once its command is known, just before the frame goes out.
class IRequestNumbering {
public:
    virtual uint32_t Number(uint16_t command) = 0;

protected:
    ~IRequestNumbering() = default;
};

/// Where a request goes, and the ids that it carries.
struct RequestTarget {
    CTcpCliSocket& connection;
    uint32_t sessionId = 0;
    uint32_t requestId = 0;
    IRequestNumbering* numbering = nullptr;  // when set, it gives the id in place of `requestId`

    /// Packs and sends one frame; the ids and the length are filled in.
    SendResult Transmit(DvrCmdHead head, std::optional<DvrCmdSubHead> subHead = {},
                        ByteSpan body = {}) const {
        head.sessionId = sessionId;
        head.requestId = numbering ? numbering->Number(head.command) : requestId;
        return connection.Send(PackCmdFrame(head, subHead, body));
    }

    bool Send(const DvrCmdHead& head, std::optional<DvrCmdSubHead> subHead = {}, ByteSpan body = {}) const {
        return Transmit(head, subHead, body) == SendResult::Sent;
    }
};

/// Sends one request, in one frame, and says whether it went out. Called at most once, before the call that
/// was given it returns, and under a lock of the device: it must not wait, nor send another request.
using RequestSender = std::function<bool(const RequestTarget& to)>;

}  // namespace dvrlink

#pragma once

#include <memory>
#include <mutex>

#include "device/reply_waiter.h"

namespace dvrlink {

class CTcpCliSocket;

/// The one stream connection of a device that waits for the reply to its bind.
///
/// Such a reply carries no id, so it counts only from the connection that asked. One on the command
/// connection counts too, as long as no earlier bind is unanswered whose reply it could be. `mutex_` guards
/// all; the opening thread, delivery threads and the logout enter.
class CPendingBind {
public:
    /// Begins a wait that Finish ends.
    std::shared_ptr<CReplyWaiter> Expect(const CTcpCliSocket& connection, uint16_t replyCommand);
    void Finish(bool answered);
    /// `from` is null for the command connection.
    void OnReply(const CTcpCliSocket* from, uint16_t command, ByteSpan body);
    void Abandon();

private:
    std::mutex mutex_;
    std::shared_ptr<CReplyWaiter> waiter_;
    const CTcpCliSocket* connection_ = nullptr;  // only compared
    uint16_t replyCommand_ = 0;
    uint32_t unanswered_ = 0;
    bool skippedReply_ = false;  // during this wait, as the late reply to an earlier bind
};

}  // namespace dvrlink

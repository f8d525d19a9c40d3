#include "device/pending_bind.h"

#include "device/unpack.h"

namespace dvrlink {

std::shared_ptr<CReplyWaiter> CPendingBind::Expect(const CTcpCliSocket& connection, uint16_t replyCommand) {
    const std::lock_guard lock(mutex_);
    connection_ = &connection;
    replyCommand_ = replyCommand;
    waiter_ = std::make_shared<CReplyWaiter>();
    return waiter_;
}

void CPendingBind::Finish(bool answered) {
    const std::lock_guard lock(mutex_);
    waiter_ = nullptr;
    if (!answered) {
        ++unanswered_;
    }
}

void CPendingBind::OnReply(const CTcpCliSocket* from, uint16_t command, ByteSpan body) {
    const std::lock_guard lock(mutex_);
    if (!from && unanswered_ > 0) {
        --unanswered_;
    } else if (waiter_ && command == replyCommand_ && (!from || from == connection_)) {
        waiter_->Deliver(DecodePayload(body));
    }
}

void CPendingBind::Abandon() {
    const std::lock_guard lock(mutex_);
    if (waiter_) {
        waiter_->Abandon();
    }
}

}  // namespace dvrlink

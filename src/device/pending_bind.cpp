#include "device/pending_bind.h"

#include "device/commands.h"
#include "device/unpack.h"

namespace dvrlink {
namespace {

DvrReply DecodeBindReply(uint16_t command, ByteSpan body) {
    // A talk bind's reply has a status only when it is exactly a head. The talk's start can still refuse.
    const bool hasStatus = command != ReplyTo(kCmdTalkBind) || body.size() == sizeof(DvrReplyHead);
    return hasStatus ? DecodePayload(body) : DvrReply{.status = kStatusSuccess};
}

}  // namespace

std::shared_ptr<CReplyWaiter> CPendingBind::Expect(const CTcpCliSocket& connection, uint16_t replyCommand) {
    const std::lock_guard lock(mutex_);
    connection_ = &connection;
    replyCommand_ = replyCommand;
    skippedReply_ = false;
    waiter_ = std::make_shared<CReplyWaiter>();
    return waiter_;
}

void CPendingBind::Finish(bool answered) {
    const std::lock_guard lock(mutex_);
    waiter_ = nullptr;
    // The skipped reply may have been this bind's own; waiting for another would fail every later bind too.
    if (!answered && !skippedReply_) {
        ++unanswered_;
    }
}

void CPendingBind::OnReply(const CTcpCliSocket* from, uint16_t command, ByteSpan body) {
    const std::lock_guard lock(mutex_);
    if (!from && unanswered_ > 0) {
        --unanswered_;
        skippedReply_ = true;
    } else if (waiter_ && command == replyCommand_ && (!from || from == connection_)) {
        waiter_->Deliver(DecodeBindReply(command, body));
    }
}

void CPendingBind::Abandon() {
    const std::lock_guard lock(mutex_);
    if (waiter_) {
        waiter_->Abandon();
    }
}

}  // namespace dvrlink

#include "config/reply_rules.h"

#include "device/unpack.h"

namespace dvrlink {

bool IsBareHead(ByteSpan body) {
    return body.size() == sizeof(DvrReplyHead);
}

DvrReply RejectReply(ByteSpan body) {
    const DvrReply head = DecodeHead(body);
    return head.status == kStatusSuccess ? DvrReply::Malformed() : head;
}

std::optional<DvrReply> BareRefusal(ByteSpan body) {
    const DvrReply head = DecodeHead(body);
    return IsBareHead(body) && head.status != kStatusSuccess ? std::optional(head) : std::nullopt;
}

DvrReply UnpackOrReject(ByteSpan body, size_t recordSize) {
    std::optional<DvrReply> reply = UnpackReply(body, recordSize);
    return reply ? std::move(*reply) : RejectReply(body);
}

}  // namespace dvrlink

#include "device/unpack.h"

namespace dvrlink {

std::optional<DvrReply> UnpackReply(ByteSpan body, size_t recordSize) {
    DvrReply reply = DecodeHead(body);
    const ByteSpan payload = ReplyPayload(body);
    const bool accepted = payload.empty() || payload.size() == recordSize || payload.size() == recordSize / 2;
    if (reply.malformed || !accepted) {
        return std::nullopt;
    }
    reply.data.resize(recordSize);
    CopyBytes(reply.data, payload);
    return reply;
}

std::optional<DvrReply> UnpackListReply(ByteSpan body, size_t recordSize) {
    DvrReply reply = DecodeHead(body);
    const ByteSpan payload = ReplyPayload(body);
    const size_t count = payload.size() / recordSize;
    if (reply.malformed || (!payload.empty() && (count == 0 || count != reply.value))) {
        return std::nullopt;
    }
    reply.value = static_cast<uint32_t>(count);
    reply.data = ToVector(payload.first(count * recordSize));
    return reply;
}

DvrReply DecodeHead(ByteSpan body) {
    const auto head = Load<DvrReplyHead>(body);
    return head ? DvrReply{.status = head->status, .value = head->value} : DvrReply::Malformed();
}

DvrReply DecodePayload(ByteSpan body) {
    DvrReply reply = DecodeHead(body);
    reply.data = ToVector(ReplyPayload(body));
    return reply;
}

}  // namespace dvrlink

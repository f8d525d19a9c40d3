#include "foundation/net/frame.h"

namespace dvrlink {

ByteVector PackCmdFrame(DvrCmdHead head, std::optional<DvrCmdSubHead> subHead, ByteSpan body) {
    const size_t bodyOffset = sizeof(head) + (subHead ? sizeof(*subHead) : 0);
    ByteVector frame(bodyOffset + body.size());
    head.length = static_cast<uint32_t>(frame.size() - sizeof(head));
    Store(frame, 0, head);
    if (subHead) {
        subHead->sessionId = head.sessionId;
        Store(frame, sizeof(head), *subHead);
    }
    CopyBytes(MutableByteSpan(frame).subspan(bodyOffset), body);
    return frame;
}

}  // namespace dvrlink

#pragma once

#include <optional>

#include "device/reply.h"

namespace dvrlink {

bool IsBareHead(ByteSpan body);

/// The answer to a reply that does not hold what it should: the device's refusal if it is one, and
/// otherwise bad data. Never a record of zeros, which a host might write back.
DvrReply RejectReply(ByteSpan body);

/// The device's refusal, if the reply is a head alone that refuses.
std::optional<DvrReply> BareRefusal(ByteSpan body);

/// UnpackReply, with every other length rejected.
DvrReply UnpackOrReject(ByteSpan body, size_t recordSize);

}  // namespace dvrlink

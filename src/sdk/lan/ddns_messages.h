#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "dvrlink/lan.h"
#include "foundation/os/bytes.h"

// A DDNS message is a header of four big-endian words and a text that looks like XML.
namespace dvrlink {

/// Nothing when the name makes the request too long.
std::optional<ByteVector> BuildDdnsRequest(bool byUserName, std::string_view name);

/// Whether more bytes would change nothing: the server has refused, or its text has ended.
bool IsDdnsReplyComplete(ByteSpan reply);

/// One record for each Device element, with the values that stand whole inside it. Nothing for a refusal.
std::optional<std::vector<DdnsDeviceRecord>> ParseDdnsReply(ByteSpan reply);

}  // namespace dvrlink

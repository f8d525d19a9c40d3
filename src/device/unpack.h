#pragma once

#include <optional>

#include "device/reply.h"

namespace dvrlink {

/// Reads a reply that holds one record of the given size. Devices also answer with the head alone or with
/// the first half of the record; the rest is then zero. Nothing for any other length.
std::optional<DvrReply> UnpackReply(ByteSpan body, size_t recordSize);

/// Reads a reply that holds as many records as its head announces; the reply's value is their number.
/// Bytes after the last whole record are ignored, and the head alone is an empty list. Nothing when the
/// count and the length disagree.
std::optional<DvrReply> UnpackListReply(ByteSpan body, size_t recordSize);

/// The decoder of a reply that says everything in its head.
DvrReply DecodeHead(ByteSpan body);

/// The decoder of a reply whose data is whatever follows its head.
DvrReply DecodePayload(ByteSpan body);

}  // namespace dvrlink

#pragma once

#include "device/reply.h"
#include "dvrlink/records.h"

namespace dvrlink {

// The decoders of the searches. To a file search, a device that has no file has not refused: it has found
// none. A count never exceeds the records that come with it.

/// The data is an array of RecordFileInfo.
DvrReply DecodeFilePage(ByteSpan body, const FileSearchCond& condition);

/// The value is the number of files that match.
DvrReply DecodeFileCount(ByteSpan body);

/// The data is a DvrFileTimeList.
DvrReply DecodeFileTimeList(ByteSpan body, const FileTimeSearchCond& condition);

/// The data is a DvrLogList.
DvrReply DecodeLogPage(ByteSpan body);

/// The data is the count and as much of a DvrFaceLibList as the device sent.
DvrReply DecodeFaceLibList(ByteSpan body);

}  // namespace dvrlink

#pragma once

#include <cstdint>

#include "device/request_target.h"
#include "device/unpack.h"
#include "foundation/os/cancellation.h"
#include "foundation/os/result.h"

namespace dvrlink {

class CDvrDevice;

/// Says which reply command answers a search.
enum DvrSearchKind : uint32_t {
    DVR_SEARCH_FILE = 0,
    DVR_SEARCH_LOG = 1,
    DVR_SEARCH_REQUEST = 5,  // a read of any command
    DVR_SEARCH_FILE_BY_TIME = 16,
    DVR_SEARCH_REMOTE_DEVICE = 17,
    DVR_SEARCH_FACE_LIB = 18,
    DVR_SEARCH_FACE = 19,
    DVR_SEARCH_FILE_BY_NAME = 20,
};

/// The later parts of a multi-picture snapshot need not carry the request's id.
enum class Snapshot { None, Single, Multiple };

/// A request whose reply carries the request's id plus one.
struct ControlChanParam {
    RequestSender send;
    ReplyDecoder decode = DecodeHead;
    SdkErrorCode notSentError = NET_SDK_OPEN_CHANNEL_ERROR;
    Snapshot snapshot = Snapshot::None;
    Cancellation* cancel = nullptr;  // ends the wait as a time-out
    bool endsStream = false;         // and so is sent, and waited for, during a logout too
};

/// A search or a read. A status of all ones is bad data.
struct SearchChanParam {
    DvrSearchKind kind = DVR_SEARCH_REQUEST;
    RequestSender send;
    ReplyDecoder decode;
};

/// A configuration write, which is answered by a status.
struct ConfigChanParam {
    RequestSender send;
};

/// Sends a request on the command connection, waits for its reply, closes its channel and judges the status.
/// The decoder does not run after the return. A logout ends the wait as a time-out.
///
/// Fails with NET_SDK_OPEN_CHANNEL_ERROR when the request was not sent, NET_SDK_TIMEOUT, NET_SDK_DATA_ERROR
/// for a malformed reply, or the translation of a status other than success.
Result<DvrReply> SendAndWait(CDvrDevice& device, const ControlChanParam& request, uint32_t timeoutMs);
Result<DvrReply> SendAndWait(CDvrDevice& device, const SearchChanParam& request, uint32_t timeoutMs);
Result<DvrReply> SendAndWait(CDvrDevice& device, const ConfigChanParam& request, uint32_t timeoutMs);

/// Sends a request under a fresh id; its reply will be dropped. NET_SDK_OPEN_CHANNEL_ERROR when not sent.
SdkErrorCode SendWithoutWaiting(CDvrDevice& device, const ControlChanParam& request);
SdkErrorCode SendWithoutWaiting(CDvrDevice& device, const SearchChanParam& request);

}  // namespace dvrlink

#pragma once

#include <cstdint>
#include <vector>

#include "dvrlink/search.h"
#include "foundation/os/bytes.h"
#include "foundation/os/result.h"

// The searches of the configuration service. Each sends one request and fails as SendAndWait does.

namespace dvrlink {

class CDvrDevice;

/// One page of at most NET_SDK_FILES_PER_PAGE files; empty when the device has none. A camera channel that
/// the device lacks fails with NET_SDK_OPEN_CHANNEL_ERROR.
Result<std::vector<RecordFileInfo>> FindFileByName(CDvrDevice& device, const FileSearchCond& condition,
                                                   uint32_t timeoutMs);

/// The number of files on all pages of that search.
Result<uint32_t> CountFiles(CDvrDevice& device, const FileSearchCond& condition, uint32_t timeoutMs);

// These write the host's record, which dvrlink/search.h declares, and only when they succeed. A reply that
// does not fit fails with NET_SDK_DATA_ERROR.
SdkErrorCode FindFileByTime(CDvrDevice& device, const FileTimeSearchCond& condition, MutableByteSpan out,
                            uint32_t timeoutMs);
SdkErrorCode FindDVRLog(CDvrDevice& device, const LogSearchCond& condition, MutableByteSpan out,
                        uint32_t timeoutMs);
SdkErrorCode GetFDLibBaseCfg(CDvrDevice& device, MutableByteSpan out, uint32_t timeoutMs);
SdkErrorCode FDSearch(CDvrDevice& device, const FaceSearchCond& condition, MutableByteSpan out,
                      uint32_t timeoutMs);
SdkErrorCode SearchDeviceByRemote(CDvrDevice& device, uint32_t searchWord, MutableByteSpan out,
                                  uint32_t timeoutMs);

}  // namespace dvrlink

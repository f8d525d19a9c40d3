#pragma once

#include <vector>

#include "dvrlink/records.h"
#include "foundation/os/result.h"

namespace dvrlink {

class CDvrDevice;

/// Every file of a time range, each once, the first and the last cut to the range; never an empty list.
/// The paging moves the condition's start.
Result<std::vector<RecordFileInfo>> SearchRecordFiles(CDvrDevice& device, FileSearchCond& condition);

}  // namespace dvrlink

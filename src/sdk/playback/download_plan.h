#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dvrlink/records.h"

namespace dvrlink {

enum class FileType { Picture, Raw, Avi };

/// A local file that a download writes.
struct DownloadTarget {
    std::string path;
    FileType type;
    std::optional<std::string> folder;  // to be created first
};

/// One recording of a download. Without a target it goes where the one before it went, or to the host.
struct DownloadStep {
    RecordFileInfo record;
    std::optional<DownloadTarget> target;
};

/// What a download fetches, in order; never empty.
using DownloadPlan = std::vector<DownloadStep>;

/// How the files of a time range are stored. Their names are made of these and of numbers, never of a text
/// that the device sent.
struct RangeStorage {
    std::string folder;
    std::string deviceAddress;
    uint32_t format;
};

/// One recording into the host's path, whose file name tells the type.
DownloadPlan PlanFile(const RecordFileInfo& record, const std::string& path);

DownloadPlan PlanForHost(const std::vector<RecordFileInfo>& records);

/// Each recording into a file of its own, or all into the first one's. Pictures are never merged.
DownloadPlan PlanRange(const std::vector<RecordFileInfo>& records, uint32_t recordType,
                       const RangeStorage& storage, bool merge);

/// A time range that the device sends as one stream.
DownloadPlan PlanWholeRange(const RecordFileInfo& range, const RangeStorage& storage);

}  // namespace dvrlink

#include "sdk/playback/record_search.h"

#include <set>
#include <string>
#include <tuple>

#include "config/searches.h"
#include "dvrlink/search.h"
#include "foundation/os/bytes.h"

namespace dvrlink {
namespace {

constexpr uint32_t kPageWaitMs = 20000;
/// Half a year of one-minute files. Without a limit, a device that never runs out of files would keep the
/// call from returning until it had used up the host's memory.
constexpr size_t kMaxFiles = 0x40000;

/// The words that the two forms of a time share, in the order in which they compare.
template <typename Time>
auto Fields(Time& time) {
    return std::tie(time.year, time.month, time.day, time.hour, time.minute, time.second);
}

/// Leaves out the end and the size, which grow while a file is being recorded.
using FileIdentity = std::tuple<std::string, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;

FileIdentity IdentityOf(const RecordFileInfo& file) {
    return std::tuple_cat(std::tuple(std::string(FieldText(AsBytes(file.name)))), Fields(file.start));
}

void RaiseTo(DvrTime& time, const DvrDateTime& limit) {
    if (Fields(time) < Fields(limit)) {
        Fields(time) = Fields(limit);
    }
}

void LowerTo(DvrTime& time, const DvrDateTime& limit) {
    if (Fields(time) > Fields(limit)) {
        Fields(time) = Fields(limit);
    }
}

}  // namespace

Result<std::vector<RecordFileInfo>> SearchRecordFiles(CDvrDevice& device, FileSearchCond& condition) {
    const FileSearchCond range = condition;
    std::vector<RecordFileInfo> files;
    std::set<FileIdentity> seen;
    while (true) {
        const auto page = FindFileByName(device, condition, kPageWaitMs);
        if (!page) {
            // Going on with the earlier pages would pass off a part of the range as the whole.
            return Failure{files.empty() ? NET_SDK_NO_FILE : page.Error()};
        }
        // A page begins where the one before it ended, and so repeats at least one file.
        const size_t known = files.size();
        std::ranges::copy_if(*page, std::back_inserter(files), [&](const RecordFileInfo& file) {
            return seen.insert(IdentityOf(file)).second;
        });
        if (files.size() > kMaxFiles) {
            return Failure{NET_SDK_DATA_ERROR};
        }
        if (page->size() < NET_SDK_FILES_PER_PAGE || files.size() == known) {
            break;
        }
        Fields(condition.start) = Fields(page->back().start);
    }
    if (files.empty()) {
        return Failure{NET_SDK_NO_FILE};
    }
    RaiseTo(files.front().start, range.start);
    LowerTo(files.front().end, range.end);
    LowerTo(files.back().end, range.end);
    return files;
}

}  // namespace dvrlink

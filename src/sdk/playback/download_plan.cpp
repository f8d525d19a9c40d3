#include "sdk/playback/download_plan.h"

#include <algorithm>
#include <map>

#include "device/request_senders.h"
#include "dvrlink/playback.h"
#include "foundation/os/bytes.h"
#include "foundation/os/print.h"
#include "sdk/record/paths.h"

namespace dvrlink {
namespace {

struct FileKind {
    std::string_view extension;
    FileType type;
};

constexpr FileKind kJpg{".jpg", FileType::Picture};
constexpr FileKind kAvi{".avi", FileType::Avi};
constexpr FileKind kH264{".h264", FileType::Raw};
constexpr FileKind kH265{".h265", FileType::Raw};
constexpr FileKind kH26X{".h26X", FileType::Raw};
constexpr FileKind kMp4{".mp4", FileType::Raw};

bool Mentions(std::string_view name, const FileKind& kind) {
    return name.find(kind.extension) != std::string_view::npos;
}

FileKind FirstKind(uint32_t format) {
    switch (format) {
    case NET_SDK_FORMAT_H264:
        return kH264;
    case NET_SDK_FORMAT_AVI:
        return kAvi;
    case NET_SDK_FORMAT_H265:
        return kH265;
    default:
        return kMp4;
    }
}

FileKind FurtherKind(const RecordFileInfo& record, const FileKind& first) {
    if (Mentions(FieldText(AsBytes(record.name)), kJpg)) {
        return kJpg;
    }
    return first.type == FileType::Avi ? kAvi : kH264;
}

FileKind WholeRangeKind(uint32_t format) {
    return format == NET_SDK_FORMAT_H264 ? kH26X : format == NET_SDK_FORMAT_AVI ? kAvi : kMp4;
}

std::string ClockText(const DvrTime& time) {
    return Format("%02u%02u%02u", time.hour, time.minute, time.second);
}

std::string Stem(const RecordFileInfo& record, std::string address) {
    std::ranges::replace(address, ':', '-');  // an IPv6 address; Windows allows no colon in a name
    const DvrTime& start = record.start;
    return Format("00_%s_%02u_%04u%02u%02u_", address.c_str(), record.channel + 1, start.year, start.month,
                  start.day) +
           ClockText(start);
}

DownloadTarget InFolder(const std::string& folder, std::string stem, const FileKind& kind) {
    return {JoinPath(folder, stem.append(kind.extension)), kind.type, folder};
}

}  // namespace

DownloadPlan PlanFile(const RecordFileInfo& record, const std::string& path) {
    const std::string_view name = FileNameOf(path);
    const FileKind kind = Mentions(name, kJpg) ? kJpg : Mentions(name, kAvi) ? kAvi : kH264;
    return {{record, DownloadTarget{path, kind.type}}};
}

DownloadPlan PlanForHost(const std::vector<RecordFileInfo>& records) {
    DownloadPlan plan;
    for (const RecordFileInfo& record : records) {
        plan.push_back({record});
    }
    return plan;
}

DownloadPlan PlanRange(const std::vector<RecordFileInfo>& records, uint32_t recordType,
                       const RangeStorage& storage, bool merge) {
    const bool pictures = SelectsPictures(recordType);
    const FileKind first = pictures ? kJpg : FirstKind(storage.format);
    DownloadPlan plan = PlanForHost(records);
    const size_t fileCount = merge && !pictures ? 1 : plan.size();

    // Recordings that start in the same second, as pictures do, would overwrite each other.
    std::map<std::string, uint32_t> uses;
    for (size_t i = 0; i < fileCount; ++i) {
        std::string stem = Stem(records[i], storage.deviceAddress);
        if (const uint32_t use = ++uses[stem]; use > 1) {
            stem += Format("_%u", use);
        }
        plan[i].target = InFolder(storage.folder, stem, i == 0 ? first : FurtherKind(records[i], first));
    }
    return plan;
}

DownloadPlan PlanWholeRange(const RecordFileInfo& range, const RangeStorage& storage) {
    const std::string stem = Stem(range, storage.deviceAddress) + "-" + ClockText(range.end);
    return {{range, InFolder(storage.folder, stem, WholeRangeKind(storage.format))}};
}

}  // namespace dvrlink

#include "sdk/playback/download_plan.h"

#include <gmock/gmock.h>

#include "sdk/playback/recording_host.h"
#include "sdk/record/paths.h"

namespace dvrlink::test {
namespace {

std::string NameOf(const DownloadStep& step) {
    return std::string(FileNameOf(step.target.value().path));
}

TEST(DownloadPlan, FormatAndRecordTypeChooseTheExtensions) {
    const struct {
        uint32_t recordType, format;
        const char *first, *further, *whole;
    } cases[] = {
        {0, 0, ".h264", ".h264", ".h26X"}, {19, 1, ".avi", ".avi", ".avi"},
        {0, 2, ".h265", ".h264", ".mp4"},  {0, 9, ".mp4", ".h264", ".mp4"},
        {20, 1, ".jpg", ".h264", ".avi"},  {0xFF0E, 1, ".avi", ".avi", ".avi"},
    };
    const std::vector records = {InfoOf(Minute(0, {})), InfoOf(Minute(1, {}))};
    const std::string stem = "00_2001-0db8-1111-2222-3333-4444-5555-6666_02_20240506_";
    for (const auto& c : cases) {
        const RangeStorage storage{"folder", "2001:0db8:1111:2222:3333:4444:5555:6666", c.format};
        const DownloadPlan plan = PlanRange(records, c.recordType, storage, false);
        EXPECT_EQ(NameOf(plan.at(0)), stem + "070809" + c.first);
        EXPECT_EQ(NameOf(plan.at(1)), stem + "070909" + c.further);
        EXPECT_EQ(NameOf(PlanWholeRange(records[0], storage).at(0)), stem + "070809-070909" + c.whole);
    }
}

TEST(DownloadPlan, OnlyTheFilesOwnNameTellsItsType) {
    const std::pair<const char*, FileType> cases[] = {{"a.avi.part", FileType::Avi},
                                                      {"a.avi.jpg", FileType::Picture},
                                                      {"a.avi/b.jpg/c.mp4", FileType::Raw}};
    for (const auto& [path, type] : cases) {
        EXPECT_EQ(PlanFile({}, path).at(0).target.value().type, type) << path;
    }
}

}  // namespace
}  // namespace dvrlink::test

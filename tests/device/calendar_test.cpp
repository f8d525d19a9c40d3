#include "device/calendar.h"

#include <gtest/gtest.h>

#include "support/bytes.h"

namespace dvrlink::test {
namespace {

TEST(Calendar, CountsAcrossMidnightMonthsAndYears) {
    const struct {
        DvrDateTime from;
        uint32_t seconds;
        DvrDateTime to;
    } cases[] = {
        {{2024, 2, 28, 23, 59, 30}, 90, {2024, 2, 29, 0, 1, 0}},
        {{2023, 2, 28, 23, 59, 30}, 90, {2023, 3, 1, 0, 1, 0}},
        {{2100, 2, 28, 23, 59, 30}, 90, {2100, 3, 1, 0, 1, 0}},
        {{2024, 12, 31, 23, 59, 30}, 90, {2025, 1, 1, 0, 1, 0}},
        {{2024, 1, 30, 12, 0, 0}, 3 * 86400 + 1, {2024, 2, 2, 12, 0, 1}},
        {{0, 0, 0, 10, 0, 0}, 1800, {0, 0, 0, 10, 30, 0}},
        {{2024, 257, 1, 10, 0, 0}, 60, {2024, 257, 1, 10, 1, 0}},
    };
    for (const auto& row : cases) {
        const DvrTime from = ToDvrTime(row.from);
        const DvrTime to = ToDvrTime(row.to);
        EXPECT_EQ(RecordBytes(AddSeconds(from, row.seconds)), RecordBytes(to));
        EXPECT_EQ(SecondsBetween(from, to), row.seconds);
        EXPECT_EQ(SecondsBetween(to, from), -int64_t{row.seconds});
    }
}

}  // namespace
}  // namespace dvrlink::test

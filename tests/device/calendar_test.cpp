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

TEST(Calendar, CarriesADateThatDoesNotExistIntoTheNextDay) {
    const struct {
        DvrDateTime from;
        uint32_t seconds;
        DvrDateTime to;
    } cases[] = {
        {{2024, 4, 31, 23, 59, 30}, 90, {2024, 5, 1, 0, 1, 0}},
        {{2023, 2, 29, 23, 59, 30}, 90, {2023, 3, 1, 0, 1, 0}},
        {{2024, 2, 30, 23, 59, 30}, 90, {2024, 3, 1, 0, 1, 0}},
        {{2024, 13, 5, 23, 59, 30}, 90, {2024, 13, 6, 0, 1, 0}},
        {{2024, 13, 30, 23, 59, 30}, 90, {2025, 1, 1, 0, 1, 0}},
        {{2024, 0, 31, 23, 59, 30}, 90, {2024, 1, 1, 0, 1, 0}},
        {{2024, 6, 0, 23, 59, 30}, 90, {2024, 6, 1, 0, 1, 0}},
        {{2024, 4, 31, 12, 0, 0}, 3 * 86400, {2024, 5, 3, 12, 0, 0}},
        {{2024, 13, 30, 10, 0, 0}, 2 * 86400, {2025, 1, 2, 10, 0, 0}},
        {{2024, 4, 31, 10, 0, 0}, 3600, {2024, 4, 31, 11, 0, 0}},
        {{12024, 2, 28, 23, 59, 30}, 90, {12024, 2, 29, 0, 1, 0}},
        {{2024, 1, 1, 0, 0, 0}, 4294967295, {2160, 2, 7, 6, 28, 15}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        EXPECT_EQ(RecordBytes(AddSeconds(ToDvrTime(row.from), row.seconds)), RecordBytes(ToDvrTime(row.to)));
    }
}

}  // namespace
}  // namespace dvrlink::test

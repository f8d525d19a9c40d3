#include "device/calendar.h"

#include <chrono>
#include <optional>

namespace dvrlink {
namespace {

namespace chrono = std::chrono;

constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

std::optional<chrono::sys_days> DateOf(const DvrTime& time) {
    // The calendar's types would wrap larger numbers into valid ones.
    if (time.year > 9999 || time.month > 12 || time.day > 31) {
        return std::nullopt;
    }
    const auto date =
        chrono::year(static_cast<int>(time.year)) / chrono::month(time.month) / chrono::day(time.day);
    return date.ok() ? std::optional<chrono::sys_days>(date) : std::nullopt;
}

int64_t SecondOfDay(const DvrTime& time) {
    return time.hour * kHour + time.minute * kMinute + time.second;
}

}  // namespace

int64_t SecondsBetween(const DvrTime& from, const DvrTime& to) {
    const auto fromDate = DateOf(from);
    const auto toDate = DateOf(to);
    const int64_t days = fromDate && toDate ? (*toDate - *fromDate).count() : 0;
    return days * kDay + SecondOfDay(to) - SecondOfDay(from);
}

DvrTime AddSeconds(DvrTime time, uint32_t seconds) {
    const int64_t moved = SecondOfDay(time) + seconds;
    time.hour = static_cast<uint32_t>(moved % kDay / kHour);
    time.minute = static_cast<uint32_t>(moved % kHour / kMinute);
    time.second = static_cast<uint32_t>(moved % kMinute);
    if (const auto start = DateOf(time)) {
        const chrono::year_month_day date(*start + chrono::days(moved / kDay));
        time.year = static_cast<uint32_t>(static_cast<int>(date.year()));
        time.month = static_cast<unsigned>(date.month());
        time.day = static_cast<unsigned>(date.day());
    }
    return time;
}

}  // namespace dvrlink

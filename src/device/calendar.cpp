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

// The calendar repeats itself every 400 years. Within one such cycle its types never overflow.
constexpr uint32_t kCycleYears = 400;
constexpr int64_t kCycleDays = 146097;
constexpr int kCycleStart = 2000;
constexpr uint32_t kDecember = 12;

// The device's own count, which gives a month that does not exist 30 days.
uint32_t DaysInMonth(uint32_t year, uint32_t month) {
    switch (month) {
    case 2:
        return chrono::year(static_cast<int>(year % kCycleYears)).is_leap() ? 29 : 28;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    default:
        return 30;
    }
}

bool IsDate(const DvrTime& time) {
    return time.month >= 1 && time.month <= kDecember && time.day >= 1 &&
           time.day <= DaysInMonth(time.year, time.month);
}

void NextDay(DvrTime& time) {
    if (++time.day > DaysInMonth(time.year, time.month)) {
        time.day = 1;
        if (++time.month > kDecember) {
            time.month = 1;
            ++time.year;
        }
    }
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
    // A date that does not exist is carried on day by day, as the device carries it, until it does; that
    // takes two months at most.
    int64_t days = moved / kDay;
    for (; days > 0 && !IsDate(time); --days) {
        NextDay(time);
    }
    if (days == 0) {
        return time;
    }
    const uint32_t cycle = time.year - time.year % kCycleYears;
    const chrono::sys_days start = chrono::year(kCycleStart + static_cast<int>(time.year % kCycleYears)) /
                                   chrono::month(time.month) / chrono::day(time.day);
    const chrono::year_month_day date(start + chrono::days(days % kCycleDays));
    time.year = cycle + static_cast<uint32_t>(days / kCycleDays) * kCycleYears +
                static_cast<uint32_t>(static_cast<int>(date.year()) - kCycleStart);
    time.month = static_cast<unsigned>(date.month());
    time.day = static_cast<unsigned>(date.day());
    return time;
}

}  // namespace dvrlink

/*
 * Converts device times to and from their wire form, and lets a recording describe itself to
 * searches, list its size and turn a time into a byte position. Times are whole seconds without a
 * zone, and a recording whose end equals its start stands for a picture.
 */
#include "simulator/recording.h"

#include <algorithm>

#include "simulator/protocol.h"

namespace dvrlink::test {

namespace chrono = std::chrono;

DeviceTime MakeTime(int year, int month, int day, int hour, int minute, int second) {
    const chrono::sys_days date = chrono::year(year) / month / day;
    return date + chrono::hours(hour) + chrono::minutes(minute) + chrono::seconds(second);
}

// Words 3 and 7 are zero, and `ReadTime` skips them. For 13:05:09 the 47109 seconds since midnight
// give 13, 5 and 9.
Bytes EncodeTime(DeviceTime time) {
    const auto midnight = chrono::floor<chrono::days>(time);
    const chrono::year_month_day date(midnight);
    const auto seconds = static_cast<uint32_t>((time - midnight).count());
    return Words({static_cast<uint32_t>(int{date.year()}), unsigned{date.month()}, unsigned{date.day()}, 0,
                  seconds / 3600, seconds / 60 % 60, seconds % 60, 0});
}

DeviceTime ReadTime(ByteView bytes, size_t offset) {
    const auto word = [&](size_t index) { return static_cast<int>(ReadU32(bytes, offset + 4 * index)); };
    return MakeTime(word(0), word(1), word(2), word(4), word(5), word(6));
}

uint32_t Recording::ListedKb() const {
    constexpr size_t kKilobyte = 1024;
    return sizeKb.value_or((data.size() + kKilobyte - 1) / kKilobyte);
}

// Three words, the name's 108 bytes and two times of 32 bytes make 184.
Bytes Recording::Encode() const {
    constexpr size_t kNameWidth = 108;
    ByteWriter writer;
    writer.U32(camera).U32(0).U32(ListedKb()).Text(name, kNameWidth);
    return writer.Raw(EncodeTime(start)).Raw(EncodeTime(end)).Take();
}

size_t Recording::PositionAt(DeviceTime time) const {
    // A picture has no duration, and the division below would be by zero.
    if (end <= start) {
        return 0;
    }
    // Multiplies before dividing to keep precision: 4 seconds into 1000 bytes over 10 seconds is
    // byte 400. The clamp keeps the result between 0 and the data's size.
    return data.size() * (std::clamp(time, start, end) - start).count() / (end - start).count();
}

bool Recording::Matches(uint32_t wantedCamera, DeviceTime from, DeviceTime to) const {
    // `start >= from` lets in a picture taken exactly at `from`, whose end is not after it.
    return (wantedCamera == camera || wantedCamera == protocol::kAllCameras) &&
           (end > from || start >= from) && start <= to;
}

}  // namespace dvrlink::test

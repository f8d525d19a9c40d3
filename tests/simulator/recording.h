#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace dvrlink::test {

/// A time on the device's clock; add `std::chrono::seconds` to move it.
using DeviceTime = std::chrono::sys_seconds;

DeviceTime MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
/// The 32-byte form of the wire and of the host's records.
Bytes EncodeTime(DeviceTime time);
DeviceTime ReadTime(ByteView bytes, size_t offset);

struct Recording {
    uint32_t camera = 0;
    std::string name;
    DeviceTime start;
    DeviceTime end;
    Bytes data;
    std::optional<uint32_t> sizeKb;  // as listed; by default the data's size, rounded up

    uint32_t ListedKb() const;
    /// Its 184 bytes in a search reply.
    Bytes Encode() const;
    /// Where a seek to `time` lands, the data being spread evenly from start to end.
    size_t PositionAt(DeviceTime time) const;
    /// Whether it is of that camera (255: any) and holds some of that range. A recording holds the seconds
    /// from its start up to its end, and a picture the second of its start; a range includes its last second,
    /// so a recording that begins there matches.
    bool Matches(uint32_t wantedCamera, DeviceTime from, DeviceTime to) const;
};

}  // namespace dvrlink::test

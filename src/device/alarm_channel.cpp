#include "device/alarm_channel.h"

#include <array>

#include "device/device.h"

namespace dvrlink {
namespace {

constexpr std::array<uint8_t, 2> kTextMessageStart = {'$', 0};

}  // namespace

bool CDvrAlarmChannel::Subscribe(bool open) {
    return GetType() != DVR_CHANNEL_ALARM || SendAlarmSubscribe(GetDevice().CommandTarget(), open);
}

void CDvrAlarmChannel::OnFrame(const DvrCmdHead& /*head*/, ByteSpan body) {
    const bool isAlarm = GetType() == DVR_CHANNEL_ALARM;
    if (isAlarm && StartsWith(ReplyPayload(body), kTextMessageStart)) {
        callback_(ReplyPayload(body));
        return;
    }
    // A push of an unknown length still tells the host that something happened.
    const size_t size = isAlarm ? kAlarmInfoSize : kSmartParamSize;
    const auto push = UnpackReply(body, size);
    callback_(push ? push->data : ByteVector(size));
}

}  // namespace dvrlink

#include "sdk/alarm/alarm_deal.h"

#include "foundation/os/print.h"
#include "sdk/handle_table.h"

namespace dvrlink {

SdkErrorCode CAlarmDeal::SetupAlarmChan(CDvrDevice& device) {
    const DvrHandle login = HandleOf(device);
    const std::lock_guard lock(mutex_);
    if (device.IsLoggingOut()) {
        return NET_SDK_INVALID_HANDLE;
    }
    if (channels_.contains(login)) {
        Trace("SetupAlarmDataChan goto END\n");
        return NET_SDK_NOERROR;
    }
    auto channel =
        device.CreateChannel(AlarmChanParam{type_, [this, login](ByteSpan data) { OnAlarm(login, data); }});
    if (channel) {
        channels_.emplace(login, std::move(*channel));
    }
    return channel.Error();
}

SdkErrorCode CAlarmDeal::CloseAlarmChan(CDvrDevice& device) {
    const std::lock_guard lock(mutex_);
    if (channels_.erase(HandleOf(device)) == 0) {
        Trace("CloseAlarmDataChan NET_SDK_INVALID_HANDLE 222\n");
        return NET_SDK_INVALID_HANDLE;
    }
    return NET_SDK_NOERROR;
}

void CAlarmDeal::CloseAll() {
    const std::lock_guard lock(mutex_);
    channels_.clear();
}

void CAlarmDeal::OnAlarm(DvrHandle login, ByteSpan data) {
    AlarmMsgRecord record{.login = login};
    if (type_ == DVR_CHANNEL_ALARM) {
        record.message = ToVector(data);
    } else {
        CopyBytes(record.alarmData, data);
    }
    messages_.PushMessage(std::move(record));
}

// Only the alarm-data service prints.
void CAlarmDeal::Trace(const char* line) const {
    if (type_ == DVR_CHANNEL_ALARM_DATA) {
        OSPrint("%s", line);
    }
}

}  // namespace dvrlink

#pragma once

#include <map>
#include <mutex>

#include "sdk/message_queue.h"

namespace dvrlink {

/// Keeps each device's alarm channel, or each device's alarm-data channel, and queues what they bring.
///
/// `mutex_` guards the map and is held while a channel opens or closes; neither waits for the device or the
/// host. The channels' callbacks take only the queue's lock.
class CAlarmDeal {
public:
    /// The type is DVR_CHANNEL_ALARM or DVR_CHANNEL_ALARM_DATA.
    CAlarmDeal(DvrChannelType type, CMessageQueue& messages) : type_(type), messages_(messages) {}

    /// Succeeds without doing anything when the device has its channel already.
    SdkErrorCode SetupAlarmChan(CDvrDevice& device);
    SdkErrorCode CloseAlarmChan(CDvrDevice& device);
    void CloseAll();

private:
    void OnAlarm(DvrHandle login, ByteSpan data);
    void Trace(const char* line) const;

    const DvrChannelType type_;
    CMessageQueue& messages_;
    std::mutex mutex_;
    std::map<DvrHandle, Owned<CDvrAlarmChannel>> channels_;
};

}  // namespace dvrlink

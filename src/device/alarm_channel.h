#pragma once

#include "device/channel.h"

namespace dvrlink {

constexpr size_t kAlarmInfoSize = 44;
constexpr size_t kSmartParamSize = 72;

struct AlarmChanParam {
    DvrChannelType type = DVR_CHANNEL_ALARM;  // or DVR_CHANNEL_ALARM_DATA
    ChannelDataCallback callback;
};

/// The device's alarm pushes, as 44-byte records or text messages, or its alarm-data pushes, as 72-byte
/// records. Only alarms are subscribed to; alarm data comes unasked.
class CDvrAlarmChannel final : public CDvrChannel {
public:
    CDvrAlarmChannel(CDvrDevice& device, const AlarmChanParam& param)
        : CDvrChannel(device, param.type), callback_(param.callback) {}

    /// False when the subscription was not sent.
    bool Subscribe(bool open);

private:
    void OnFrame(const DvrCmdHead& head, ByteSpan body) override;
    void OnClose() override { Subscribe(false); }

    const ChannelDataCallback callback_;
};

}  // namespace dvrlink

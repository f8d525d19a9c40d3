#include "config/device_config.h"

#include <cstddef>

#include "config/config_commands.h"
#include "config/config_types.h"
#include "config/read_replies.h"
#include "config/request_builder.h"
#include "config/table.h"
#include "config/user_records.h"
#include "device/device.h"
#include "device/request.h"
#include "dvrlink/config.h"
#include "dvrlink/session.h"
#include "platform/clock.h"

namespace dvrlink {
namespace {

constexpr uint32_t kReadWaitMs = 8000;
constexpr uint32_t kSpecialWriteWaitMs = 2000;

constexpr DevConfigCommand kIdWithLongWait = 62;
constexpr uint32_t kLongWaitMs = 10000;
constexpr DevConfigCommand kIdsWithoutData[] = {91, 173, 187};

// Id 18 is the clock, then the host's form of one configuration type, then the record of another.
constexpr DevConfigCommand kId18 = 18;
constexpr size_t kId18Size = 192;
constexpr DvrConfigType kId18FirstType = 33;
constexpr DvrConfigType kId18SecondType = 34;
constexpr size_t kId18SecondOffset = 116;
constexpr uint32_t kId18PauseMs = 10;

constexpr DevConfigCommand kId85 = 85;
constexpr size_t kId85Size = 2184;
constexpr DvrConfigType kId85Type = 73;

constexpr DevConfigCommand kId212 = 212;

void Clear(const ReadOutput& out) {
    out.length = 0;
    std::ranges::fill(out.record, 0);
}

bool IsAllZero(ByteSpan bytes) {
    return std::ranges::all_of(bytes, [](uint8_t byte) { return byte == 0; });
}

}  // namespace

SdkErrorCode Cdeviceconfig::GetDevConfig(DevConfigCommand id, int32_t channel, const ReadOutput& out) {
    struct SpecialReader {
        DevConfigCommand id;
        size_t size;
        SdkErrorCode (Cdeviceconfig::*read)(MutableByteSpan, bool);
    };
    static constexpr SpecialReader kSpecialReaders[] = {
        {NET_SDK_CONFIG_USERS, sizeof(DvrUserConfig), &Cdeviceconfig::GetUserConfig},
        {kId18, kId18Size, &Cdeviceconfig::GetConfig18},
        {kId85, kId85Size, &Cdeviceconfig::GetConfig85},
        {kId212, sizeof(DvrTime), &Cdeviceconfig::GetConfig212},
    };

    Clear(out);
    const SpecialReader* special = FindRow(kSpecialReaders, &SpecialReader::id, id);
    if (!special) {
        return IsStatusCommand(id) ? QueryStatus(id, channel, {}, out) : QueryConfig(id, channel, out);
    }
    if (out.record.size() != special->size) {
        return NET_SDK_DATA_ERROR;
    }
    const SdkErrorCode error = (this->*special->read)(out.record, out.wait);
    out.length = error == NET_SDK_NOERROR ? static_cast<uint32_t>(special->size) : 0;
    return error;
}

SdkErrorCode Cdeviceconfig::GetDevConfigV2(DevConfigCommand id, int32_t channel, ByteSpan input,
                                           const ReadOutput& out) {
    // This id is read with the very request that writes it.
    constexpr DevConfigCommand kIdReadByWriting = 101;

    if (input.empty()) {
        return GetDevConfig(id, channel, out);
    }
    const ByteVector data = ToVector(input);  // the host may pass one buffer for both
    Clear(out);
    if (id != kIdReadByWriting) {
        return QueryStatus(id, channel, data, out);
    }
    const Result<ConfigTarget> target = MapConfigCommand(id, data.size(), channel, Direction::Write);
    return target ? SendGetCommand(*target, data, out) : target.Error();
}

Result<ByteVector> Cdeviceconfig::GetDevConfigEx(std::string_view json, bool wait) {
    Answer answer = Query({kCmdJson}, TextBytes(json), wait);
    if (answer.error != NET_SDK_NOERROR) {
        return Failure{answer.error};
    }
    return std::move(answer.record);
}

SdkErrorCode Cdeviceconfig::GetInfo(DeviceInfoType type, MutableByteSpan out) {
    return ReadInto(out, kCmdGetInfo, type, true);
}

SdkErrorCode Cdeviceconfig::SetDevConfig(DevConfigCommand id, int32_t channel, const void* data, size_t size,
                                         uint32_t timeoutMs) {
    if (!data && std::ranges::count(kIdsWithoutData, id) == 0) {
        return NET_SDK_FAILED;
    }
    const ByteSpan record(static_cast<const uint8_t*>(data), data ? size : 0);
    if (id == kId18) {
        return size >= kId18Size ? SetConfig18(record.first(kId18Size)) : NET_SDK_PARAMETER_ERROR;
    }
    if (id == kId85) {
        return size >= kId85Size ? SetConfig85(record.first(kId85Size)) : NET_SDK_PARAMETER_ERROR;
    }
    const Result<ConfigTarget> target = MapConfigCommand(id, size, channel, Direction::Write);
    return target ? SendSetCommand(*target, record, id == kIdWithLongWait ? kLongWaitMs : timeoutMs)
                  : target.Error();
}

SdkErrorCode Cdeviceconfig::SendSetCommand(const ConfigTarget& target, ByteSpan data, uint32_t timeoutMs) {
    if (data.empty() && target.command != kCmd1632 && target.command != kCmdSetting) {
        return NET_SDK_PARAMETER_ERROR;
    }
    const std::optional<ConfigRequest> request = BuildConfigRequest(target, data, Traits());
    if (!request) {
        return NET_SDK_OPEN_CHANNEL_ERROR;
    }
    const auto send = [&](const RequestTarget& to) {
        return to.Send({.command = target.command}, request->subHead, request->body);
    };
    return SendAndWait(device_, ConfigChanParam{send}, timeoutMs).Error();
}

SdkErrorCode Cdeviceconfig::SetRecordSwitch(int32_t channel, uint32_t value) {
    constexpr int32_t kChannels = 64;
    constexpr size_t kRecordSize = 1552;
    constexpr size_t kSwitchOffset = 12;
    constexpr uint32_t kWriteWaitMs = 3000;

    const bool all = channel == kAllChannels;
    if (!all && (channel < 0 || channel >= kChannels)) {
        return NET_SDK_PARAMETER_ERROR;
    }
    ByteVector records(all ? kChannels * kRecordSize : kRecordSize);
    uint32_t length = 0;
    const SdkErrorCode error = GetDevConfig(NET_SDK_CONFIG_RECORDING, channel, {records, length});
    if (error != NET_SDK_NOERROR || (!all && Load<uint32_t>(records, kSwitchOffset) == value)) {
        return error;
    }
    for (size_t offset = kSwitchOffset; offset < records.size(); offset += kRecordSize) {
        Store(records, offset, value);
    }
    return SetDevConfig(NET_SDK_CONFIG_RECORDING, channel, records.data(), records.size(), kWriteWaitMs);
}

Cdeviceconfig::Answer Cdeviceconfig::Query(const ConfigTarget& target, ByteSpan input, bool wait) {
    const auto send = [&](const RequestTarget& to) {
        return SendSearchRequest(to, target.command, target.subType, static_cast<uint32_t>(target.channel),
                                 input);
    };
    if (!wait) {
        return {SendWithoutWaiting(device_, SearchChanParam{.send = send})};
    }
    // The record is taken here, because the result of the wait holds none after a refusal.
    std::optional<ByteVector> record;
    const auto decode = [&](ByteSpan body) {
        std::optional<DvrReply> reply = DecodeReadReply(target, body, Traits());
        if (reply && !reply->malformed && !record) {
            record = std::move(reply->data);
        }
        return reply;
    };
    const SdkErrorCode error =
        SendAndWait(device_, SearchChanParam{.send = send, .decode = decode}, kReadWaitMs).Error();
    return {error, std::move(record).value_or(ByteVector())};
}

SdkErrorCode Cdeviceconfig::SendGetCommand(const ConfigTarget& target, ByteSpan input,
                                           const ReadOutput& out) {
    const Answer answer = Query(target, input, out.wait);
    if (!IsAllZero(Slice(ByteSpan(answer.record), out.record.size()))) {
        return answer.error != NET_SDK_NOERROR ? answer.error : NET_SDK_BUFFER_TOO_SMALL;
    }
    out.length = static_cast<uint32_t>(CopyBytes(out.record, answer.record));
    return answer.error;
}

SdkErrorCode Cdeviceconfig::ReadInto(MutableByteSpan record, uint16_t command, uint32_t subType, bool wait) {
    uint32_t length = 0;
    return SendGetCommand({command, subType}, {}, {record, length, wait});
}

SdkErrorCode Cdeviceconfig::QueryConfig(DevConfigCommand id, int32_t channel, const ReadOutput& out) {
    const Result<ConfigTarget> target = MapConfigCommand(id, out.record.size(), channel, Direction::Read);
    if (!target) {
        return target.Error();
    }
    const SdkErrorCode error = SendGetCommand(*target, {}, out);
    if (id == NET_SDK_CONFIG_DEVICE_INFO) {
        Store(out.record, offsetof(DvrDeviceInfo, secondChannelCount), device_.GetSecondChannelCount());
    }
    return error;
}

SdkErrorCode Cdeviceconfig::QueryStatus(DevConfigCommand id, int32_t channel, ByteSpan input,
                                        const ReadOutput& out) {
    const Result<ConfigTarget> target = MapStatusCommand(id, out.record.size(), channel);
    const SdkErrorCode error = target ? SendGetCommand(*target, input, out) : target.Error();
    if (error == NET_SDK_NOERROR) {
        out.length = static_cast<uint32_t>(out.record.size());
    }
    return error;
}

SdkErrorCode Cdeviceconfig::GetUserConfig(MutableByteSpan record, bool wait) {
    for (const uint16_t command : {kCmdGetRights, kCmdGetGroups, kCmdGetUsers}) {
        const Answer list = Query({command}, {}, wait);
        const SdkErrorCode error =
            list.error != NET_SDK_NOERROR ? list.error : ConvertUserConfig(command, list.record, record);
        if (error != NET_SDK_NOERROR) {
            return error;
        }
    }
    return NET_SDK_NOERROR;
}

SdkErrorCode Cdeviceconfig::GetConfig18(MutableByteSpan record, bool wait) {
    SdkErrorCode error = ReadInto(record, kCmdGetConfig, kId18FirstType, wait);
    if (error == NET_SDK_NOERROR) {
        error = ReadInto(record.subspan(kId18SecondOffset), kCmdGetConfig, kId18SecondType, wait);
    }
    return error == NET_SDK_NOERROR ? GetConfig212(record, wait) : error;
}

SdkErrorCode Cdeviceconfig::GetConfig85(MutableByteSpan record, bool wait) {
    return ReadInto(record, kCmdGetConfig, kId85Type, wait);
}

SdkErrorCode Cdeviceconfig::GetConfig212(MutableByteSpan record, bool wait) {
    return ReadInto(record, kCmdGetClock, 0, wait);
}

SdkErrorCode Cdeviceconfig::SetConfig18(ByteSpan record) {
    const SdkErrorCode first = SendSetCommand({kCmdSetConfig, kId18FirstType}, record, kSpecialWriteWaitMs);
    if (first == NET_SDK_NOERROR) {
        platform::SleepFor(kId18PauseMs);
    }
    const SdkErrorCode second = SendSetCommand({kCmdSetConfig, kId18SecondType},
                                               record.subspan(kId18SecondOffset), kSpecialWriteWaitMs);
    return second != NET_SDK_NOERROR ? second : first;
}

SdkErrorCode Cdeviceconfig::SetConfig85(ByteSpan record) {
    return SendSetCommand({kCmdSetConfig, kId85Type}, record, kSpecialWriteWaitMs);
}

DeviceTraits Cdeviceconfig::Traits() const {
    return {device_.GetProtocolFlag(), device_.GetChannelTotal()};
}

}  // namespace dvrlink

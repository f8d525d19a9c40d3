#include <cstdlib>
#include <new>

#include "config/config_commands.h"
#include "config/device_config.h"
#include "config/json_request.h"
#include "sdk/exports/gate.h"

using namespace dvrlink;

namespace {

/// A device command that carries one of the host's records unchanged.
struct RecordCommand {
    ConfigTarget target;
    size_t size;
    uint32_t timeoutMs;
};

constexpr RecordCommand kClickKey{{kCmdClickKey, 12}, 8, 8000};
constexpr RecordCommand kClickMouse{{kCmdClickMouse, 0}, 12, 8000};
constexpr RecordCommand kNetAlarm{{kCmdNetAlarm, 13}, 8, 8000};
constexpr RecordCommand kStorageManage{{kCmdStorage, 6}, 24, 60000};

/// What NET_SDK_ControlDVR sends, by its kind.
struct ControlKind {
    uint32_t subType;
    uint32_t body;
};
constexpr ControlKind kControlKinds[] = {{0, 0}, {7, 0}, {0, 2}};

constexpr uint32_t kSetClockWaitMs = 4000;
constexpr uint32_t kDebugReadMode = 2;
constexpr uint32_t kWait = 1;

ByteSpan HostData(const void* data, size_t size) {
    return {static_cast<const uint8_t*>(data), data ? size : 0};
}

SdkErrorCode Read(CDvrDevice& device, uint32_t id, uint32_t channel, void* out, size_t outSize,
                  ByteSpan input, uint32_t* returned, uint32_t wait) {
    if (!out || !returned) {
        return NET_SDK_PARAMETER_ERROR;
    }
    const ReadOutput output{{static_cast<uint8_t*>(out), outSize}, *returned, wait != 0};
    return Cdeviceconfig(device).GetDevConfigV2(id, static_cast<int32_t>(channel), input, output);
}

SdkErrorCode Send(CDvrDevice& device, const RecordCommand& command, const void* record) {
    return Cdeviceconfig(device).SendSetCommand(command.target, HostData(record, command.size),
                                                command.timeoutMs);
}

template <typename Info>
DvrBool GetInfo(DvrHandle login, DeviceInfoType type, Info* out) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return out && Cdeviceconfig(device).GetInfo(type, AsMutableBytes(*out)) == NET_SDK_NOERROR ? kTrue
                                                                                                   : kFalse;
    });
}

/// A terminated copy for NET_SDK_Free to release.
char* CopyForHost(ByteSpan text) {
    auto* copy = static_cast<char*>(std::calloc(text.size() + 1, 1));
    if (!copy) {
        throw std::bad_alloc();
    }
    std::ranges::copy(text, copy);
    return copy;
}

}  // namespace

int32_t NET_SDK_GetDevConfig(DvrHandle login, uint32_t id, uint32_t channel, void* out, uint32_t outSize,
                             uint32_t* returned, uint32_t wait) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsOneOrCode(Read(device, id, channel, out, outSize, {}, returned, wait));
    });
}

int32_t NET_SDK_GetDevConfigV2(DvrHandle login, uint32_t id, uint32_t channel, void* out, uint32_t outSize,
                               const void* in, uint32_t inSize, uint32_t* returned, uint32_t wait) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsOneOrCode(Read(device, id, channel, out, outSize, HostData(in, inSize), returned, wait));
    });
}

int32_t NET_SDK_SetDevConfig(DvrHandle login, uint32_t id, uint32_t channel, const void* data, uint32_t size,
                             uint32_t timeoutMs) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsOneOrCode(
            Cdeviceconfig(device).SetDevConfig(id, static_cast<int32_t>(channel), data, size, timeoutMs));
    });
}

int32_t NET_SDK_GetDevConfigEx(DvrHandle login, const char* uri, const char* body, char** reply,
                               uint32_t* replyLength, uint32_t wait) {
    return WithDevice(login, [&](CDvrDevice& device) -> int32_t {
        if (!uri) {
            return AsValue(NET_SDK_PARAMETER_ERROR);
        }
        const std::optional<std::string> request = BuildJsonRequest(uri, body ? body : "");
        if (!request) {
            return 0;
        }
        if (!reply || !replyLength) {
            return AsValue(NET_SDK_PARAMETER_ERROR);
        }
        const Result<ByteVector> text = Cdeviceconfig(device).GetDevConfigEx(*request, wait != 0);
        if (text && wait != 0) {
            *reply = CopyForHost(*text);
            *replyLength = static_cast<uint32_t>(text->size());
        }
        return AsOneOrCode(text.Error());
    });
}

DvrBool NET_SDK_DebugTest(DvrHandle login, uint32_t mode, uint32_t id, const void* data, uint32_t dataSize,
                          void* out, uint32_t outSize, uint32_t* returned, uint32_t wait) {
    return WithDevice(login, [&](CDvrDevice& device) {
        if (!data && !out) {
            return AsBool(NET_SDK_PARAMETER_ERROR);
        }
        if (mode < kDebugReadMode) {
            return AsBool(Cdeviceconfig(device).SetDevConfig(id, kAllChannels, data, dataSize, wait));
        }
        return AsBool(mode == kDebugReadMode
                          ? Read(device, id, NET_SDK_ALL_CHANNELS, out, outSize, {}, returned, wait)
                          : NET_SDK_FAILED);
    });
}

DvrBool NET_SDK_GetOEMInfo(DvrHandle login, DvrOemInfo* out) {
    return GetInfo(login, kInfoOem, out);
}

DvrBool NET_SDK_GetBPSInfo(DvrHandle login, DvrBpsInfo* out) {
    return GetInfo(login, kInfoBps, out);
}

DvrBool NET_SDK_StartDVRRecord(DvrHandle login, uint32_t channel, uint32_t value) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsBool(Cdeviceconfig(device).SetRecordSwitch(static_cast<int32_t>(channel), value));
    });
}

DvrBool NET_SDK_StopDVRRecord(DvrHandle login, uint32_t channel) {
    return NET_SDK_StartDVRRecord(login, channel, 0);
}

DvrBool NET_SDK_SetSystemDateTime(DvrHandle login, const DvrTime* time) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsBool(Cdeviceconfig(device).SetDevConfig(NET_SDK_CONFIG_CLOCK, kAllChannels, time,
                                                         sizeof(DvrTime), kSetClockWaitMs));
    });
}

DvrBool NET_SDK_GetDVRWorkState(DvrHandle login, DvrWorkState* out) {
    return WithDevice(login, [&](CDvrDevice& device) {
        uint32_t returned = 0;
        return AsBool(Read(device, NET_SDK_CONFIG_WORK_STATE, NET_SDK_ALL_CHANNELS, out, sizeof(DvrWorkState),
                           {}, &returned, kWait));
    });
}

DvrBool NET_SDK_ControlDVR(DvrHandle login, uint32_t kind, uint32_t timeoutMs) {
    if (IsReserved(login, {{1, 1000}})) {
        return kFalse;
    }
    return WithDevice(login, [&](CDvrDevice& device) {
        if (kind >= std::size(kControlKinds)) {
            return kTrue;
        }
        const ControlKind& control = kControlKinds[kind];
        return AsBool(Cdeviceconfig(device).SendSetCommand({kCmdControl, control.subType},
                                                           AsBytes(control.body), timeoutMs));
    });
}

DvrBool NET_SDK_ClickKey(DvrHandle login, const void* key) {
    return WithDevice(login, [&](CDvrDevice& device) { return AsBool(Send(device, kClickKey, key)); });
}

DvrBool NET_SDK_ClickMouse(DvrHandle login, const void* click) {
    return WithDevice(login, [&](CDvrDevice& device) { return AsBool(Send(device, kClickMouse, click)); });
}

DvrBool NET_SDK_SendNetAlarmMsg(DvrHandle login, const void* alarm) {
    return WithDevice(login, [&](CDvrDevice& device) { return AsBool(Send(device, kNetAlarm, alarm)); });
}

int32_t NET_SDK_StorageManage(DvrHandle login, const void* request) {
    return WithDevice(login,
                      [&](CDvrDevice& device) { return AsValue(Send(device, kStorageManage, request)); });
}

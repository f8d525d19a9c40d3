#include "sdk/exports/gate.h"

using namespace dvrlink;

namespace {

constexpr size_t kLongestDate = 16;

CVoiceTalk& Service() {
    return Manager().GetVoiceTalk();
}

TalkSettings ReadSettings(uint32_t mode, uint32_t channel, const DvrTalkExtension* extension,
                          const char* date) {
    TalkSettings settings{.camera = channel, .mode = mode};
    if (extension) {
        CopyBytes(settings.extension, AsBytes(*extension));
    }
    for (size_t i = 0; date && i < kLongestDate && date[i] != '\0'; ++i) {
        settings.date += date[i];
    }
    return settings;
}

}  // namespace

DvrHandle NET_SDK_StartVoiceCom_MR(DvrHandle login, VoiceDataCallBack callback, void* user, uint32_t mode,
                                   uint32_t channel, const DvrTalkExtension* extension, const char* date) {
    if (IsReserved(login, {{1, 1000}, {3001, 5000}})) {
        return 0;
    }
    return WithDevice(login, [&](CDvrDevice& device) {
        const TalkSettings settings = ReadSettings(mode, channel, extension, date);
        return AsHandleClearingError(Service().StartVoiceCom(device, settings, {callback, user}));
    });
}

DvrBool NET_SDK_VoiceComSendData(DvrHandle talk, const void* data, uint32_t length) {
    if (IsReserved(talk, {{1, 2000}, {3001, 5000}})) {
        return kTrue;
    }
    const ByteSpan audio(static_cast<const uint8_t*>(data), data ? length : 0);
    return Guarded([&] { return AsBoolClearingError(Service().SendData(talk, audio)); });
}

DvrBool NET_SDK_StopVoiceCom(DvrHandle talk, uint32_t /*channel*/) {
    if (IsReserved(talk, {{1, 4000}})) {
        return kFalse;
    }
    return Guarded([&] { return AsBoolClearingError(Service().StopVoiceCom(talk)); });
}

DvrBool NET_SDK_SetTalkMode(DvrHandle login, const DvrTalkFormat* format) {
    return WithDevice(login, [&](CDvrDevice& device) {
        if (format) {
            device.SetTalkFormat(std::to_array(format->words));
        }
        return AsBoolClearingError(format ? NET_SDK_NOERROR : NET_SDK_PARAMETER_ERROR);
    });
}

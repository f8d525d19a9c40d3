#include "sdk/exports/gate.h"

using namespace dvrlink;

namespace {

CDevControl& Control() {
    return Manager().GetDevControl();
}

DvrHandle MissingArgument() {
    return AsHandle(Failure{NET_SDK_PARAMETER_ERROR});
}

}  // namespace

DvrHandle NET_SDK_Upgrade(DvrHandle login, const char* fileName, uint32_t kind, UpgradeCallBack callback,
                          void* user, uint32_t camera) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return fileName ? AsHandleClearingError(
                              Control().Upgrade(device, kind, fileName, {callback, user}, camera))
                        : MissingArgument();
    });
}

DvrHandle NET_SDK_Front_Upgrade(DvrHandle login, const char* fileName, uint32_t kind,
                                UpgradeCallBack callback, void* user, uint32_t camera) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return fileName ? AsHandleClearingError(
                              Control().FrontUpgrade(device, kind, fileName, {callback, user}, camera))
                        : MissingArgument();
    });
}

DvrHandle NET_SDK_StartUpgrade(DvrHandle login, uint32_t totalLength, uint32_t kind, UpgradeCallBack callback,
                               void* user) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsHandleClearingError(Control().StartUpgrade(device, kind, totalLength, {callback, user}));
    });
}

DvrHandle NET_SDK_StartUpgradeFromServer(DvrHandle login, const DvrServerUpgrade* upgrade,
                                         UpgradeCallBack callback, void* user) {
    return WithDevice(login, [&](CDvrDevice& device) {
        if (!upgrade) {
            return MissingArgument();
        }
        const DvrHandle handle =
            AsHandleClearingError(Control().StartUpgradeFromServer(device, *upgrade, {callback, user}));
        return handle != 0 ? handle : NET_SDK_SERVER_UPGRADE_FAILED;
    });
}

DvrHandle NET_SDK_UpGradeMusicFile(DvrHandle login, DvrMusicFile* file, UpgradeCallBack callback,
                                   void* user) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return file ? AsHandleClearingError(Control().UpGradeMusicFile(device, *file, {callback, user}))
                    : MissingArgument();
    });
}

int32_t NET_SDK_CheckUpgradeFromServer(DvrHandle login, DvrServerUpgrade* upgrade, uint32_t timeoutMs) {
    const DvrBool answered = WithDevice(login, [&](CDvrDevice& device) {
        return AsBoolClearingError(CDevControl::CheckUpgradeFromServer(device, upgrade, timeoutMs));
    });
    return answered ? NET_SDK_NOERROR : NET_SDK_FAILED;
}

int32_t NET_SDK_SendUpgradeData(DvrHandle upgrade, const void* data, uint32_t length) {
    const auto push = [&]() -> int32_t {
        const SdkErrorCode code = AsValue(Control().SendUpgradeData(upgrade, data, length));
        if (code == NET_SDK_NOERROR) {
            return static_cast<int32_t>(length);
        }
        return code == NET_SDK_INVALID_HANDLE ? code : NET_SDK_FAILED;
    };
    return Guarded(push, NET_SDK_FAILED);
}

int32_t NET_SDK_GetUpgradeState(DvrHandle upgrade) {
    return Guarded([&] { return AsValue(Control().GetUpgradeState(upgrade)); }, NET_SDK_FAILED);
}

DvrBool NET_SDK_CloseUpgradeHandle(DvrHandle upgrade) {
    return Guarded([&] { return AsBool(Control().CloseUpgradeHandle(upgrade)); });
}

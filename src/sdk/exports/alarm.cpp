#include "sdk/exports/gate.h"

using namespace dvrlink;

DvrBool NET_SDK_SetDVRMessCallBack(DVRMessCallBack callback, void* user) {
    return Guarded([&] {
        Manager().SetDVRMessCallBack(callback, user);
        return kTrue;
    });
}

DvrBool NET_SDK_SetDVRMessDataCallBack(DVRMessDataCallBack callback, void* user) {
    return Guarded([&] {
        Manager().SetDVRMessDataCallBack(callback, user);
        return kTrue;
    });
}

DvrBool NET_SDK_SetupAlarmChan(DvrHandle login) {
    return WithDevice(
        login, [](CDvrDevice& device) { return AsBool(Manager().GetAlarmDeal().SetupAlarmChan(device)); });
}

DvrBool NET_SDK_CloseAlarmChan(DvrHandle login) {
    return WithDevice(
        login, [](CDvrDevice& device) { return AsBool(Manager().GetAlarmDeal().CloseAlarmChan(device)); });
}

DvrBool NET_SDK_SetupSmartParamChan(DvrHandle login) {
    return WithDevice(login, [](CDvrDevice& device) {
        return AsBool(Manager().GetAlarmDataDeal().SetupAlarmChan(device));
    });
}

DvrBool NET_SDK_CloseSmartParamChan(DvrHandle login) {
    return WithDevice(login, [](CDvrDevice& device) {
        return AsBool(Manager().GetAlarmDataDeal().CloseAlarmChan(device));
    });
}

DvrBool NET_SDK_StartAlarmCenterListen(uint32_t /*port*/, uint64_t /*callback*/, uint64_t /*user*/) {
    return Guarded([] { return Manager().GetAlarmCenter().Start() ? kTrue : kFalse; });
}

DvrBool NET_SDK_StopAlarmCenterListen() {
    return Guarded([] { return Manager().GetAlarmCenter().Stop() ? kTrue : kFalse; });
}

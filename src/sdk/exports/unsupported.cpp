#include "sdk/exports/gate.h"

using namespace dvrlink;

// clang-format off
DvrBool NET_SDK_EnableAudioSend(uint64_t, uint8_t) { return kFalse; }
DvrBool NET_SDK_InitTUTK() { return kFalse; }
DvrBool NET_SDK_InitXRVN() { return kFalse; }
DvrBool NET_SDK_TrelkStatusChangeCallback(uint64_t, uint64_t) { return kFalse; }
DvrBool NET_SDK_AddPreLink(uint64_t) { return kFalse; }
DvrBool NET_SDK_InitDana(uint64_t) { return kFalse; }
DvrBool NET_SDK_DanaLoginUser(uint64_t, uint64_t, uint64_t) { return kFalse; }
DvrBool NET_SDK_InitAli() { return kFalse; }
DvrBool NET_SDK_AliLoginUser(uint64_t, uint64_t, uint64_t) { return kFalse; }
DvrBool NET_SDK_ExitAli() { return kFalse; }
DvrBool NET_SDK_Registered(uint64_t) { return kFalse; }
DvrBool NET_SDK_UserRegCheck(uint64_t, uint64_t, uint64_t) { return kFalse; }
DvrBool NET_SDK_ForgetPwd(uint64_t) { return kFalse; }
DvrBool NET_SDK_ForgetPwdCheck(uint64_t, uint64_t, uint64_t) { return kFalse; }
DvrBool NET_SDK_AddDevice(uint64_t, uint64_t) { return kFalse; }
DvrBool NET_SDK_DecDevice(uint64_t) { return kFalse; }
DvrBool NET_SDK_DeviceEdit(uint64_t, uint64_t) { return kFalse; }
DvrBool NET_SDK_DeviceShare(uint64_t, uint64_t, uint64_t, uint32_t) { return kFalse; }
int32_t NET_SDK_SetDevConfigEx(uint64_t, uint64_t, uint64_t, uint32_t) { return 0; }
int32_t NET_SDK_CloseMusicUpgradeHandle(uint32_t) { return 0; }
int32_t NET_SDK_GetIDPreStatus(uint64_t) { return 0; }
int32_t NET_SDK_DanaGetDeviceList(uint64_t, uint32_t, uint32_t) { return 0; }
int32_t NET_SDK_AliGetDeviceList(uint64_t) { return 0; }
int32_t NET_SDK_InitTrelk(uint64_t, uint64_t, uint64_t, uint32_t) { return -1; }
// clang-format on

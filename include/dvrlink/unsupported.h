/*
 * Entry points that do nothing, among them all for cloud and peer-to-peer services. They exist so that a
 * host which refers to them loads. Each ignores its arguments and leaves the last error alone.
 * Include <dvrlink.h>, not this file.
 */
#ifndef DVRLINK_UNSUPPORTED_H
#define DVRLINK_UNSUPPORTED_H

#include "base.h"

/* These return FALSE. */
DVRLINK_API DvrBool NET_SDK_EnableAudioSend(uint64_t, uint8_t);
DVRLINK_API DvrBool NET_SDK_InitTUTK(void);
DVRLINK_API DvrBool NET_SDK_InitXRVN(void);
DVRLINK_API DvrBool NET_SDK_TrelkStatusChangeCallback(uint64_t, uint64_t);
DVRLINK_API DvrBool NET_SDK_AddPreLink(uint64_t);
DVRLINK_API DvrBool NET_SDK_InitDana(uint64_t);
DVRLINK_API DvrBool NET_SDK_DanaLoginUser(uint64_t, uint64_t, uint64_t);
DVRLINK_API DvrBool NET_SDK_InitAli(void);
DVRLINK_API DvrBool NET_SDK_AliLoginUser(uint64_t, uint64_t, uint64_t);
DVRLINK_API DvrBool NET_SDK_ExitAli(void);
DVRLINK_API DvrBool NET_SDK_Registered(uint64_t);
DVRLINK_API DvrBool NET_SDK_UserRegCheck(uint64_t, uint64_t, uint64_t);
DVRLINK_API DvrBool NET_SDK_ForgetPwd(uint64_t);
DVRLINK_API DvrBool NET_SDK_ForgetPwdCheck(uint64_t, uint64_t, uint64_t);
DVRLINK_API DvrBool NET_SDK_AddDevice(uint64_t, uint64_t);
DVRLINK_API DvrBool NET_SDK_DecDevice(uint64_t);
DVRLINK_API DvrBool NET_SDK_DeviceEdit(uint64_t, uint64_t);
DVRLINK_API DvrBool NET_SDK_DeviceShare(uint64_t, uint64_t, uint64_t, uint32_t);

/* These return 0. */
DVRLINK_API int32_t NET_SDK_SetDevConfigEx(uint64_t, uint64_t, uint64_t, uint32_t);
DVRLINK_API int32_t NET_SDK_CloseMusicUpgradeHandle(uint32_t);
DVRLINK_API int32_t NET_SDK_GetIDPreStatus(uint64_t);
DVRLINK_API int32_t NET_SDK_DanaGetDeviceList(uint64_t, uint32_t, uint32_t);
DVRLINK_API int32_t NET_SDK_AliGetDeviceList(uint64_t);

/* This returns -1. */
DVRLINK_API int32_t NET_SDK_InitTrelk(uint64_t, uint64_t, uint64_t, uint32_t);

#endif

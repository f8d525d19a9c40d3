/* Alarms and messages. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_ALARM_H
#define DVRLINK_ALARM_H

#include "base.h"

/* An alarm, as the device sends it. */
typedef struct DvrAlarmInfo {
    uint8_t bytes[44];
} DvrAlarmInfo;
DVRLINK_ASSERT_SIZE(DvrAlarmInfo, 44);

/* A block of alarm data, as the device sends it. */
typedef struct DvrSmartParam {
    uint8_t bytes[72];
} DvrSmartParam;
DVRLINK_ASSERT_SIZE(DvrSmartParam, 72);

/*
 * Both callbacks are called, in this order, for everything that either kind of alarm channel brings; the
 * block that it did not bring is all zero. Under a backlog the newest comes first; a lost device's messages
 * all come before its loss is reported. A device that is 64 MB ahead of the host loses further messages
 * until the host catches up.
 *
 * They run on the dispatcher thread with no lock held, and may call anything but NET_SDK_Init and
 * NET_SDK_Cleanup. The data is valid only during the call.
 */

/* `data` is a DvrAlarmInfo, or a text message of the device, which begins with '$' and is not terminated. */
typedef void (*DVRMessCallBack)(DvrHandle login, char* data, uint32_t length, void* user);
/* `data` is a DvrSmartParam. */
typedef void (*DVRMessDataCallBack)(DvrHandle login, char* data, uint32_t length, void* user);

/*
 * Each sets its callback for all devices; null removes it. Once it has returned, the callback that it
 * replaced is not called again: it waits for a call of it that is under way, unless it is made from that
 * call. Both return TRUE.
 */
DVRLINK_API DvrBool NET_SDK_SetDVRMessCallBack(DVRMessCallBack callback, void* user);
DVRLINK_API DvrBool NET_SDK_SetDVRMessDataCallBack(DVRMessDataCallBack callback, void* user);

/*
 * Subscribes to a device's alarms, without waiting for its answer. TRUE also when already subscribed.
 * FALSE with NET_SDK_INVALID_HANDLE, or NET_SDK_OPEN_CHANNEL_ERROR when the request could not be sent.
 */
DVRLINK_API DvrBool NET_SDK_SetupAlarmChan(DvrHandle login);

/* Ends the subscription. FALSE with NET_SDK_INVALID_HANDLE, also when there is none. */
DVRLINK_API DvrBool NET_SDK_CloseAlarmChan(DvrHandle login);

/*
 * Begins to pass on a device's alarm data; nothing is sent. TRUE also when already begun. FALSE with
 * NET_SDK_INVALID_HANDLE.
 */
DVRLINK_API DvrBool NET_SDK_SetupSmartParamChan(DvrHandle login);

/* Stops passing it on. FALSE with NET_SDK_INVALID_HANDLE, also when it was not begun. */
DVRLINK_API DvrBool NET_SDK_CloseSmartParamChan(DvrHandle login);

/*
 * These two open no socket and deliver no alarm: use NET_SDK_SetupAlarmChan. The start ignores its arguments
 * and returns TRUE; the first one starts the network threads, which NET_SDK_Cleanup stops. The stop returns
 * FALSE. Neither sets the last error.
 */
DVRLINK_API DvrBool NET_SDK_StartAlarmCenterListen(uint32_t port, uint64_t callback, uint64_t user);
DVRLINK_API DvrBool NET_SDK_StopAlarmCenterListen(void);

#endif

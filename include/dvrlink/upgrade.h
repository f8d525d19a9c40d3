/* Firmware upgrades and music uploads. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_UPGRADE_H
#define DVRLINK_UPGRADE_H

#include "errors.h"

#define NET_SDK_UPGRADE_CODE_DONE 0xFFFFFFFFu
#define NET_SDK_UPGRADE_CODE_FAILED 0xFFFFFFFEu
#define NET_SDK_UPGRADE_VALUE_DEVICE 0xFFFFFFFFu
#define NET_SDK_SERVER_UPGRADE_FAILED UINT64_MAX

/* What the latest event said. */
enum {
    NET_SDK_UPGRADE_STARTED = 0,
    NET_SDK_UPGRADE_DONE = 1,
    NET_SDK_UPGRADE_RUNNING = 2,
    NET_SDK_UPGRADE_FAILED = 3
};

/*
 * Reports an event of an upgrade, possibly before the call that starts it has returned.
 *
 *   value                         code
 *   the file's length             the bytes sent so far
 *   100                           a percentage that the device reports
 *   NET_SDK_UPGRADE_VALUE_DEVICE  the device's own progress, 1 to 99
 *   0                             NET_SDK_UPGRADE_CODE_DONE
 *   0                             NET_SDK_UPGRADE_CODE_FAILED: the device refused a piece (which a file's
 *                                 transfer reports twice) or did not acknowledge it within 20 seconds, or
 *                                 the file could not be read to its end
 *
 * Runs on the upgrade's sender thread or on a delivery thread, one call at a time. It may ask for the state
 * and close its own handle. It must not call NET_SDK_Cleanup or anything that waits for the same device,
 * NET_SDK_SendUpgradeData included.
 */
typedef void (*UpgradeCallBack)(DvrHandle login, DvrHandle upgrade, uint32_t value, uint32_t code,
                                void* user);

/* An upgrade that the device's own server offers, as the device describes it. */
typedef struct DvrServerUpgrade {
    uint8_t bytes[1188];
} DvrServerUpgrade;
DVRLINK_ASSERT_SIZE(DvrServerUpgrade, 1188);

/* What the device is told about a music file. */
typedef struct DvrMusicDescription {
    uint8_t bytes[8];
    uint32_t fileSize; /* filled in by the library */
    char name[64];     /* terminated; at most 64 bytes in UTF-8 */
} DvrMusicDescription;
DVRLINK_ASSERT_SIZE(DvrMusicDescription, 76);

typedef struct DvrMusicFile {
    DvrMusicDescription description;
    char path[256];
} DvrMusicFile;
DVRLINK_ASSERT_SIZE(DvrMusicFile, 332);

/*
 * The five calls that follow ask the device to prepare, and return an upgrade handle or 0. The handle stays
 * valid, whatever becomes of the upgrade, until it is closed or its login ends. A device runs one transfer
 * at a time: its answers go to the one that was started last. `callback` may be null.
 *
 * Success clears the last error. They fail with NET_SDK_INVALID_HANDLE, NET_SDK_PARAMETER_ERROR (a null
 * pointer, or a length of 2 GB or more), NET_SDK_OPEN_FILE_ERROR, NET_SDK_FAILED (the request was not sent),
 * NET_SDK_TIMEOUT, NET_SDK_DATA_ERROR or a device's code.
 *
 * The device alone knows what `kind` means. A start of kind 1 also marks the upgrade requests to every
 * device of the process, until a start of another kind.
 */

/* Sends a firmware file to the device, in the background. Waits up to 30 seconds. */
DVRLINK_API DvrHandle NET_SDK_Upgrade(DvrHandle login, const char* fileName, uint32_t kind,
                                      UpgradeCallBack callback, void* user, uint32_t camera);

/* The same for a camera that is attached to the device. */
DVRLINK_API DvrHandle NET_SDK_Front_Upgrade(DvrHandle login, const char* fileName, uint32_t kind,
                                            UpgradeCallBack callback, void* user, uint32_t camera);

/* Begins an upgrade whose bytes the host gives to NET_SDK_SendUpgradeData. Waits up to 8 seconds. */
DVRLINK_API DvrHandle NET_SDK_StartUpgrade(DvrHandle login, uint32_t totalLength, uint32_t kind,
                                           UpgradeCallBack callback, void* user);

/*
 * Has the device fetch the upgrade that NET_SDK_CheckUpgradeFromServer described. Waits up to 8 seconds.
 * When the request fails the result is NET_SDK_SERVER_UPGRADE_FAILED instead of 0.
 */
DVRLINK_API DvrHandle NET_SDK_StartUpgradeFromServer(DvrHandle login, const DvrServerUpgrade* upgrade,
                                                     UpgradeCallBack callback, void* user);

/*
 * Sends a music file, in the background. Waits up to 8 seconds. An empty path is NET_SDK_PARAMETER_ERROR; a
 * name that is too long gives 0 and leaves the last error alone. Close the handle with
 * NET_SDK_CloseUpgradeHandle.
 */
DVRLINK_API DvrHandle NET_SDK_UpGradeMusicFile(DvrHandle login, DvrMusicFile* file, UpgradeCallBack callback,
                                               void* user);

/*
 * Asks the device what its server offers; `upgrade` may be null. Returns 0 and clears the last error, or -1
 * with NET_SDK_INVALID_HANDLE, NET_SDK_FAILED (the request was not sent), NET_SDK_TIMEOUT,
 * NET_SDK_DATA_ERROR or a device's code.
 */
DVRLINK_API int32_t NET_SDK_CheckUpgradeFromServer(DvrHandle login, DvrServerUpgrade* upgrade,
                                                   uint32_t timeoutMs);

/*
 * Sends one piece of an upgrade begun with NET_SDK_StartUpgrade, and waits up to 20 seconds for the device to
 * take it. The piece that completes the total ends the transfer; one that fails does not count towards it.
 *
 * Returns `length`; NET_SDK_INVALID_HANDLE, which is also the last error; or -1 with NET_SDK_PARAMETER_ERROR,
 * NET_SDK_OPERATION_ERROR (the upgrade sends a file), NET_SDK_SEND_ERROR, NET_SDK_TIMEOUT,
 * NET_SDK_CLOSE_CHANNEL_ERROR (the handle was closed meanwhile) or a device's code.
 */
DVRLINK_API int32_t NET_SDK_SendUpgradeData(DvrHandle upgrade, const void* data, uint32_t length);

/* One of the states above, or NET_SDK_INVALID_HANDLE, which is also the last error. */
DVRLINK_API int32_t NET_SDK_GetUpgradeState(DvrHandle upgrade);

/*
 * Stops the transfer and waits for a callback that is running on another thread; none follows. The device
 * is told that the file is complete only if all of it was sent and the device neither refused the last piece
 * nor left it unacknowledged for 20 seconds. FALSE with NET_SDK_INVALID_HANDLE.
 */
DVRLINK_API DvrBool NET_SDK_CloseUpgradeHandle(DvrHandle upgrade);

#endif

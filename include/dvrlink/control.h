/* Key frames, snapshots, the serial port and the music settings. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_CONTROL_H
#define DVRLINK_CONTROL_H

#include "errors.h"

/* The music settings, as the device sends them. */
typedef struct DvrMusicConfig {
    uint8_t bytes[1024];
} DvrMusicConfig;
DVRLINK_ASSERT_SIZE(DvrMusicConfig, 1024);

/* A change to them, as the device takes it. */
typedef struct DvrMusicSetting {
    uint8_t bytes[76];
} DvrMusicSetting;
DVRLINK_ASSERT_SIZE(DvrMusicSetting, 76);

/*
 * Each of these calls sends one request and waits for its answer. TRUE clears the last error. FALSE comes
 * with NET_SDK_INVALID_HANDLE, NET_SDK_OPEN_CHANNEL_ERROR (the request was not sent), NET_SDK_TIMEOUT,
 * NET_SDK_DATA_ERROR, a device's code, or a code that the call's comment names. A null pointer or a capture
 * channel below -2 gives FALSE and leaves the last error alone.
 */

/* Asks for a key frame in a camera channel's stream. Waits up to 2 seconds. */
DVRLINK_API DvrBool NET_SDK_MakeKeyFrame(DvrHandle login, uint32_t camera, uint32_t streamKind);

/*
 * Saves a snapshot, byte for byte as the device sends it. Waits up to 8 seconds.
 *
 * captureChannel  a camera channel, for a picture of up to 128 KB; or -1 or -2, for several pictures of up
 *                 to 22 MB in all. More than that is NET_SDK_DATA_ERROR.
 * fileName        ".jpg", or ".bmp" for several pictures, is appended unless it ends in just that
 *
 * NET_SDK_OPEN_FILE_ERROR when the file cannot be written whole; no part of it is left. An empty picture of
 * a camera channel is NET_SDK_TIMEOUT.
 */
DVRLINK_API DvrBool NET_SDK_CatchPic(DvrHandle login, int32_t captureChannel, const char* fileName);

/*
 * The same into a buffer of `size` bytes; NET_SDK_BUFFER_TOO_SMALL when it does not fit. An empty picture of
 * a camera channel gives TRUE and leaves `length` alone.
 */
DVRLINK_API DvrBool NET_SDK_CatchPicInBuffer(DvrHandle login, int32_t captureChannel, void* buffer,
                                             int32_t size, uint32_t* length);

/* Writes to a serial port of the device: type 1 is one port, any other type the other. Waits up to 5 seconds.
 */
DVRLINK_API DvrBool NET_SDK_SerialWrite(DvrHandle login, uint32_t serialType, const void* data,
                                        uint32_t length);

/*
 * Reads from one. The device is told only the low 8 bits of `size`; if it sends more than `size` bytes, the
 * result is NET_SDK_DATA_ERROR and a length of 0. Waits up to 2 seconds.
 */
DVRLINK_API DvrBool NET_SDK_SerialRead(DvrHandle login, uint32_t serialType, void* buffer, uint32_t size,
                                       uint32_t* length);

/* Reads a DvrMusicConfig; NET_SDK_BUFFER_TOO_SMALL when it does not fit. Waits up to 2 seconds. */
DVRLINK_API DvrBool NET_SDK_GetMusicConfig(DvrHandle login, void* buffer, uint32_t size, uint32_t* length,
                                           uint32_t unused);

/* Sends a DvrMusicSetting under a sub-type whose meaning the device knows. Waits up to 2 seconds. */
DVRLINK_API DvrBool NET_SDK_SetMusicConfig(DvrHandle login, uint32_t subType, const void* setting,
                                           uint32_t unused1, uint32_t unused2);

#endif

/* Two-way audio with a device. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_TALK_H
#define DVRLINK_TALK_H

#include "base.h"

/* Audio passes unchanged in both directions. Each of these functions clears the last error on success. */

/* The audio format that a talk asks of the device; after a login 128, 8000, 8, 11. */
typedef struct DvrTalkFormat {
    uint32_t words[4];
} DvrTalkFormat;
DVRLINK_ASSERT_SIZE(DvrTalkFormat, 16);

/* Goes to the device unchanged, see NET_SDK_StartVoiceCom_MR. */
typedef struct DvrTalkExtension {
    uint8_t bytes[20];
} DvrTalkExtension;
DVRLINK_ASSERT_SIZE(DvrTalkExtension, 20);

/*
 * Receives one block of the device's audio, valid only during the call. `flag` is always 1.
 *
 * Runs on a delivery thread, possibly before NET_SDK_StartVoiceCom_MR has returned. It may send audio, but
 * must not log out, nor start or stop the device's talk.
 */
typedef void (*VoiceDataCallBack)(DvrHandle talk, const uint8_t* data, uint32_t length, uint8_t flag,
                                  void* user);

/*
 * Starts a talk and returns its handle, or 0. Waits up to 5 seconds for each of two answers.
 *
 * callback   may be null
 * mode       0 to 4; what the modes mean is the device's matter
 * extension  may be null, for zeros. It is sent only in mode 3, and only with a date of "20241125" or later.
 * date       may be null; at most 16 characters are read
 *
 * A device has one talk at a time: for a second the result is 0 and the last error is left alone. Otherwise
 * NET_SDK_INVALID_HANDLE; NET_SDK_OPEN_CHANNEL_ERROR when the talk's connection was not made or not accepted,
 * the mode is unknown or the start was not sent; NET_SDK_TIMEOUT, NET_SDK_DATA_ERROR or a device's code.
 * Reserved: 1 to 1000 and 3001 to 5000 give 0.
 */
DVRLINK_API DvrHandle NET_SDK_StartVoiceCom_MR(DvrHandle login, VoiceDataCallBack callback, void* user,
                                               uint32_t mode, uint32_t channel,
                                               const DvrTalkExtension* extension, const char* date);

/*
 * Sends one block of audio and does not wait. FALSE with NET_SDK_FAILED for an unknown handle or no data, or
 * with NET_SDK_SEND_ERROR when the connection is lost or the device has stopped reading.
 * Reserved: 1 to 2000 and 3001 to 5000 give TRUE.
 */
DVRLINK_API DvrBool NET_SDK_VoiceComSendData(DvrHandle talk, const void* data, uint32_t length);

/*
 * Ends a talk, and waits for a callback that is under way. `channel` is not read. FALSE with NET_SDK_FAILED
 * for an unknown handle. Reserved: 1 to 4000 give FALSE.
 */
DVRLINK_API DvrBool NET_SDK_StopVoiceCom(DvrHandle talk, uint32_t channel);

/*
 * Sets the format for the device's later talks; nothing is sent. FALSE with NET_SDK_INVALID_HANDLE, or
 * NET_SDK_PARAMETER_ERROR for null.
 */
DVRLINK_API DvrBool NET_SDK_SetTalkMode(DvrHandle login, const DvrTalkFormat* format);

#endif

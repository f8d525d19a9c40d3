/* A device's configuration, status and commands. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_CONFIG_H
#define DVRLINK_CONFIG_H

#include "base.h"
#include "records.h"
#include "users.h"

/*
 * The configuration ids: whether each is read (R) or written (W), and the size of its record in bytes.
 * "a/b" is either size, "a+" at least that many, and "a xN" is a for one channel and N times that for
 * NET_SDK_ALL_CHANNELS. Records are the same for both device generations: the library converts them for a
 * legacy device, whose missing fields and channels read as zeros.
 *
 *    1 R  921364         51 R  any           102 W  1-255         148 RW 2000          195 W  any
 *    2 W  8336           52 W  any           103 RW 68            149 R  36864         196 W  any
 *    3 W  8368           53 R  any           104 RW 104           150 R  any           197 W  2049
 *    4 W  8336           54 RW 4 x2          105 RW 264           152 RW 96            198 R  396
 *    5 W  8260           55 R  328           106 RW 2952 x32      154 R  8196          199 W  any
 *    6 W  8292           57 RW 1720          107 R  8             155 RW 224           200 R  232
 *    7 W  8260           58 RW 1548 x64      108 RW 1600          156 R  4             201 RW 192 x64
 *    8 W  100            59 RW 268/332       109 RW 1348          157 W  176+          202 R  512+
 *    9 R  252+           60 RW 208           110 RW 128           158 W  any           203 RW 4
 *   10 R  4692           61 R  200           111 RW 288/1640/1768 159 R  212 x64       204 RW 2080 x64
 *   11 R  3204           62 RW 40            112 RW 8             160 RW 2040 x64      205 RW 2040 x64
 *   12 R  3204           64 R  196           113 RW 256           161 RW 2128 x64      206 W  224+
 *   13 R  8+             65 RW 16            114 RW 4             162 RW 2004 x64      207 RW 64
 *   14 R  4+             66 RW 284           115 RW 324           163 RW 2128 x64      208 R  356
 *   15 R  324+           67 R  4484          116 R  2052          164 RW 2128 x64      209 RW 104
 *   16 R  256+           68 RW 88 x32        117 R  10500         165 RW 2128 x64      210 RW any
 *   17 R  408            69 W  1380          118 RW 128           166 R  8             211 W  80
 *   18 RW 192            70 RW 2000 x64      119 RW 548           167 W  any           212 R  32
 *   19 RW 396 x64        72 RW 128           120 RW 6144          168 RW 112           213 W  744+
 *   20 RW 144            73 RW 412           121 R  any           169 R  4             214 RW 72
 *   21 RW 60 x64         74 RW 68            122 W  16            170 R  any           215 RW 188
 *   22 RW 52 x2          75 RW 48            123 RW 352 x64       171 W  any           216 R  60
 *   23 RW 1552 x64       77 RW 120 x64       124 W  36            172 RW 260 x64       217 RW 16
 *   24 RW 2132 x64       78 RW 24/80 *       125 RW 108           173 W  any           218 RW 4096
 *   25 RW 2004 x64       79 RW 2296 x32      126 RW 640           174 RW 324           219 W  16
 *   26 RW 2000 x64       80 W  32            127 RW 28/32/288     175 R  1280          220 RW 32
 *   27 RW 2004 x64       81 RW 124           128 RW 36/72         176 W  any           221 RW 336 x5
 *   28 RW 8 x32          82 RW 68            129 RW 8             177 RW 12            222 RW 16 x64
 *   29 RW 24             83 RW 60 x64        130 RW 1552 x64      178 W  124+          223 RW 4
 *   30 RW 348 x64        84 R  3204          131 W  any           179 R  512           224 RW 8
 *   31 RW 4096           85 RW 2184          132 RW 2196          180 R  200           225 RW 40
 *   32 RW 12             86 RW 108           133 RW 416           181 W  256+          226 W  any
 *   33 W  40             87 RW 264           134 RW 212 x64       182 R  8+            227 R  64
 *   34 R  2504           88 R  60            135 R  36            183 R  4             228 R  32
 *   36 RW 516            89 RW 4664 x8       136 RW 68            184 R  64            229 RW 288
 *   37 RW 144            90 RW 36 x8         137 RW 108           185 RW 68            230 RW 68
 *   38 RW 1680           91 W  any           139 RW 4             186 W  96+           231 RW 136
 *   39 RW 524/540        92 RW 520           140 RW 488           187 W  any           232 RW 264 x64
 *   41 RW 216            93 R  1028          141 RW 20            188 W  16+           233 R  16
 *   42 RW 212            94 RW 264           142 RW 124           189 RW 32            234 RW 2176 x64
 *   43 RW 8              95 RW 348           143 RW 96            190 RW 364           235 RW 80
 *   44 RW 472/1816       96 RW 64            144 RW 2004          191 RW 20            236 W  any
 *   45 RW 32             97 RW 40            145 RW 2012          192 RW 16            237 W  any
 *   48 R  8196          100 RW 36            146 RW 2000          193 R  96            238 W  any
 *   50 RW 396 x2        101 W  524/540       147 RW 2000          194 W  any
 *
 * - WARNING: written for all channels, ids 19, 21, 23 to 27, 58, 68, 70, 77, 83, 89, 123 and 130 send a
 *   current device only their FIRST record, which it applies to every channel.
 * - Ids 22 and 54 are written for all channels only. Id 106 also takes channel -2 for all channels.
 * - Id 78 (*) takes 1536 bytes for all channels in records of 24 bytes, or 2560 in records of 80 bytes. A
 *   legacy device is sent the records of its 32 channels. The 2560 bytes, which hold no more than those 32,
 *   give a current device NET_SDK_OPEN_CHANNEL_ERROR: write records of 80 bytes to it channel by channel.
 * - Reads also take the size that the device delivers: 792 for id 50, 8 for id 54 and 732 for id 106 with
 *   one channel; 64128 for id 27, 5632 for id 68 and 5120 for id 78 with all channels; 256 for id 72.
 * - Written for all channels, the titles of id 31 and the texts of id 30 are converted to UTF-8 for the
 *   channels that the device has, of both its counts, and sent as they are for the others. A title that
 *   takes more than its 64 bytes in UTF-8 is cut after its last whole character.
 * - Id 236 takes a channel number as a decimal text. Ids 91, 173 and 187 may come without data.
 * - Reads of ids 33, 40, 56, 63, 69, 98, 122, 124, 196 and 211 are sent, but always time out. Writes of
 *   ids 34, 35, 40, 56, 63, 98, 138, 153, 182 and 202 give NET_SDK_OPEN_CHANNEL_ERROR.
 */
enum {
    NET_SDK_CONFIG_USERS = 1,        /* DvrUserConfig */
    NET_SDK_CONFIG_ADD_USER = 2,     /* DvrUserAccount */
    NET_SDK_CONFIG_MODIFY_USER = 3,  /* DvrUserAccountChange */
    NET_SDK_CONFIG_DELETE_USER = 4,  /* DvrUserAccount */
    NET_SDK_CONFIG_ADD_GROUP = 5,    /* DvrUserGroup */
    NET_SDK_CONFIG_MODIFY_GROUP = 6, /* DvrUserGroupChange */
    NET_SDK_CONFIG_DELETE_GROUP = 7, /* DvrUserGroup */
    NET_SDK_CONFIG_USER_TEXTS = 8,   /* DvrUserTexts */
    NET_SDK_CONFIG_DEVICE_INFO = 17, /* DvrDeviceInfo */
    NET_SDK_CONFIG_RECORDING = 23,   /* the u32 at offset 12 is the switch of NET_SDK_StartDVRRecord */
    NET_SDK_CONFIG_TITLES = 31,      /* 64 channel titles of 64 bytes; CAM01 to CAM64 after a refusal */
    NET_SDK_CONFIG_CLOCK = 45,       /* DvrTime */
    NET_SDK_CONFIG_WORK_STATE = 55   /* DvrWorkState */
};

#define NET_SDK_ALL_CHANNELS 0xFFFFFFFFu

typedef struct DvrWorkState {
    uint32_t channelValues[64];
    uint32_t channelSets[4][2]; /* in each set, bit i of word 0 stands for channel i */
    uint32_t words[2];
    uint8_t bytes[32]; /* zero from a legacy device */
} DvrWorkState;
DVRLINK_ASSERT_SIZE(DvrWorkState, 328);

typedef struct DvrOemInfo {
    uint8_t bytes[100];
} DvrOemInfo;
DVRLINK_ASSERT_SIZE(DvrOemInfo, 100);

typedef struct DvrBpsInfo {
    uint8_t bytes[512];
} DvrBpsInfo;
DVRLINK_ASSERT_SIZE(DvrBpsInfo, 512);

/*
 * The errors of a request, which the functions below share:
 *   NET_SDK_FAILED              the id cannot be read, or cannot be written
 *   NET_SDK_PARAMETER_ERROR     a null pointer, or a size that is not the record's
 *   NET_SDK_OPEN_CHANNEL_ERROR  not sent: the connection is lost, the data is short, or a text is too long
 *   NET_SDK_TIMEOUT             no reply in time, or none of a length that the record can have
 *   NET_SDK_DATA_ERROR          a malformed reply
 *   NET_SDK_BUFFER_TOO_SMALL    more than zeros of the reply lie beyond the buffer
 *   a device's code             the device refused
 * An unknown login gives 0 and the last error NET_SDK_INVALID_HANDLE.
 */

/*
 * Reads a configuration of one channel, or of NET_SDK_ALL_CHANNELS, into `out`, which is zeroed first.
 * With `wait` nonzero it waits up to 8 s for each reply, whatever the value; with 0 it only sends the
 * request. `*returned` receives the length of the record.
 *
 * Returns 1, or an error of a request, which is also the last error. For ids 1, 18, 85 and 212 a wrong size
 * gives NET_SDK_DATA_ERROR; for id 1 a list of unknown layout gives NET_SDK_FAILED.
 */
DVRLINK_API int32_t NET_SDK_GetDevConfig(DvrHandle login, uint32_t id, uint32_t channel, void* out,
                                         uint32_t outSize, uint32_t* returned, uint32_t wait);

/*
 * The same, with data that travels in the request: for id 101 (524 or 540 bytes in, 604 out) and for the
 * status ids 9 to 16, 48, 56, 63, 64, 84, 88, 93, 116, 117, 135, 149, 156, 166, 198, 216 and 233. Without
 * data it is NET_SDK_GetDevConfig.
 */
DVRLINK_API int32_t NET_SDK_GetDevConfigV2(DvrHandle login, uint32_t id, uint32_t channel, void* out,
                                           uint32_t outSize, const void* in, uint32_t inSize,
                                           uint32_t* returned, uint32_t wait);

/*
 * Writes a configuration; `data` is never changed. A time-out of 0xFFFFFFFF waits without limit. Id 62
 * always waits 10 s, and ids 18 and 85 wait 2 s for each request.
 *
 * Returns 1, or an error of a request, which is also the last error. Null data gives NET_SDK_FAILED.
 */
DVRLINK_API int32_t NET_SDK_SetDevConfig(DvrHandle login, uint32_t id, uint32_t channel, const void* data,
                                         uint32_t size, uint32_t timeoutMs);

/*
 * Sends the JSON request {"body":body,"method":"GET","uri":uri}; a null or empty body travels as null.
 * `wait` is as in NET_SDK_GetDevConfig. On success *reply holds *replyLength bytes and a terminator, and is
 * released with NET_SDK_Free; after a failure, or without `wait`, both are left alone.
 *
 * Returns 1, or an error of a request, which is also the last error. A body that is not valid JSON gives 0
 * and leaves the last error alone.
 */
DVRLINK_API int32_t NET_SDK_GetDevConfigEx(DvrHandle login, const char* uri, const char* body, char** reply,
                                           uint32_t* replyLength, uint32_t wait);

/*
 * Writes (mode 0 or 1) or reads (mode 2) configuration `id` for all channels; `wait` is the write's time-out
 * or the read's wait. On FALSE the last error is an error of a request; NET_SDK_FAILED for another mode.
 */
DVRLINK_API DvrBool NET_SDK_DebugTest(DvrHandle login, uint32_t mode, uint32_t id, const void* data,
                                      uint32_t dataSize, void* out, uint32_t outSize, uint32_t* returned,
                                      uint32_t wait);

/*
 * Read the maker's information and the bit rates, waiting up to 8 s. Only an unknown login sets the last
 * error.
 */
DVRLINK_API DvrBool NET_SDK_GetOEMInfo(DvrHandle login, DvrOemInfo* out);
DVRLINK_API DvrBool NET_SDK_GetBPSInfo(DvrHandle login, DvrBpsInfo* out);

/*
 * Sets the recording switch of a channel (0 to 63) or of NET_SDK_ALL_CHANNELS, by reading configuration 23
 * and writing it back. One channel whose switch already has the value is not written.
 *
 * WARNING: for all channels a current device is sent only the first channel's record, and so gives every
 * channel ALL of that channel's recording settings. Call it channel by channel to keep them apart.
 *
 * On FALSE the last error is an error of a request; NET_SDK_PARAMETER_ERROR for another channel.
 */
DVRLINK_API DvrBool NET_SDK_StartDVRRecord(DvrHandle login, uint32_t channel, uint32_t value);

/* NET_SDK_StartDVRRecord with the value 0. */
DVRLINK_API DvrBool NET_SDK_StopDVRRecord(DvrHandle login, uint32_t channel);

/* Sets the device's clock, waiting up to 4 s. On FALSE the last error is an error of a request. */
DVRLINK_API DvrBool NET_SDK_SetSystemDateTime(DvrHandle login, const DvrTime* time);

/* Reads configuration 55, waiting up to 8 s. On FALSE the last error is an error of a request. */
DVRLINK_API DvrBool NET_SDK_GetDVRWorkState(DvrHandle login, DvrWorkState* out);

/*
 * Sends the device control command of kind 0, 1 or 2. Any other kind sends nothing and returns TRUE.
 * On FALSE the last error is an error of a request. Reserved handles: 1 to 1000 return FALSE.
 */
DVRLINK_API DvrBool NET_SDK_ControlDVR(DvrHandle login, uint32_t kind, uint32_t timeoutMs);

/*
 * Send a key press (8 bytes), a mouse click (12 bytes) and a network alarm (8 bytes), unchanged, and wait up
 * to 8 s. On FALSE the last error is an error of a request.
 */
DVRLINK_API DvrBool NET_SDK_ClickKey(DvrHandle login, const void* key);
DVRLINK_API DvrBool NET_SDK_ClickMouse(DvrHandle login, const void* click);
DVRLINK_API DvrBool NET_SDK_SendNetAlarmMsg(DvrHandle login, const void* alarm);

/*
 * Sends a disk request (24 bytes), unchanged, and waits up to 60 s. Returns 0, or an error of a request,
 * which is also the last error. An unknown login returns 0 too, and is told only by the last error.
 */
DVRLINK_API int32_t NET_SDK_StorageManage(DvrHandle login, const void* request);

#endif

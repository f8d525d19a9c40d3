/* The library's life, logins and the last error. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_SESSION_H
#define DVRLINK_SESSION_H

#include "errors.h"

/*
 * Reports that a device's command connection is lost: it failed, could not send for 3 seconds, or was silent
 * for 45 seconds. Called once for each login, possibly before NET_SDK_Login has returned, and after the
 * messages that the device sent before the loss. The library does not log in again; the handle stays valid,
 * and its requests fail, until it is logged out.
 *
 * Runs on the dispatcher thread with no lock held, and may call anything but NET_SDK_Init and
 * NET_SDK_Cleanup. The address is valid only during the call.
 */
typedef void (*ExceptionCallBack)(DvrHandle login, char* address, uint32_t port, void* user);

/* What a device says of itself. The texts are padded with zeros, and not terminated when they fill up. */
typedef struct DvrDeviceInfo {
    char version[64];
    char secondText[64];
    char thirdText[64];
    uint8_t bytes[32];
    char fourthText[64];
    uint32_t words[11]; /* when the device gives no information, words 0 and 2 are its first channel count */
    char fifthText[64];
    uint32_t replyValue; /* the value word of the reply's head */
    uint32_t secondChannelCount;
    uint32_t protocolFlag; /* 0 for a device with the legacy record layouts */
} DvrDeviceInfo;
DVRLINK_ASSERT_SIZE(DvrDeviceInfo, 408);

/*
 * Starts the library's threads. `callback` may be null. A second call only replaces the callback, and
 * waits for a call of the old one that is under way. Always TRUE: if the start failed, logins fail with
 * NET_SDK_NOT_INIT.
 */
DVRLINK_API DvrBool NET_SDK_Init(ExceptionCallBack callback, void* user);

/*
 * Logs out every device, ends the library's threads and clears the caller's last error. Once it has begun,
 * no further message is delivered, but the losses that are known are still reported. It returns once the
 * logouts and stops under way on other threads have ended, and no callback runs afterwards, but it waits only
 * up to 10 s for a running lost-device or message callback, whose thread is then given up: such a callback
 * that takes longer runs on after the return, and on Windows is cut off. The message callbacks and the
 * connect settings stay, and NET_SDK_Init may follow. Must not be called from a callback. A process may also
 * exit without it. Returns TRUE.
 */
DVRLINK_API DvrBool NET_SDK_Cleanup(void);

/* The code that the calling thread's latest failure stored; 0 in a thread that has had none. */
DVRLINK_API SdkErrorCode NET_SDK_GetLastError(void);

/*
 * Sets what NET_SDK_Login uses in place of a time-out or a number of tries of 0; at first 5000 ms and 3.
 * Returns TRUE.
 */
DVRLINK_API DvrBool NET_SDK_SetConnectTime(uint32_t timeoutMs, uint32_t tries);

/*
 * Logs in, and returns the login handle or 0.
 *
 * address       an IPv4 or IPv6 address or a host name
 * userName      at most 64 bytes, of which the first 32 in UTF-8 are sent
 * information   receives the device's information, for which the call waits up to 8 seconds more; may be
 *               null. If the device does not give it, the login succeeds with only the counts filled in.
 * mode          the client kind in the low byte: 0, 1, 2, 101, or 10, which sends the password itself
 *               instead of its digest. The bits 0xF00 ask for kinds of connection that are not made here.
 * error         may be null. Receives 0, NET_SDK_LOGIN_CONNECT_ERROR, NET_SDK_TIMEOUT, NET_SDK_DATA_ERROR,
 *               a device's code, or NET_SDK_FAILED for the bits 0xF00. It is left alone when the address
 *               does not resolve.
 * timeoutMs     the wait for the reply, and for each IPv6 connect; an IPv4 connect waits 3000 ms
 * tries         how often to try to connect
 * localAddress  the IPv4 address to connect from; may be null
 *
 * NET_SDK_NOT_INIT and NET_SDK_PARAMETER_ERROR go to the last error instead of `error`.
 */
DVRLINK_API DvrHandle NET_SDK_Login(const char* address, uint16_t port, const char* userName,
                                    const char* password, DvrDeviceInfo* information, uint32_t mode,
                                    SdkErrorCode* error, uint32_t timeoutMs, uint32_t tries,
                                    const char* localAddress);

/*
 * Ends everything that runs on a login, drops its undelivered messages and closes its connections. Calls
 * that wait for the device on other threads fail at once. Once it has returned, no callback for the login
 * runs or begins, whoever else is stopping its streams, and none names its handle; but a call from a
 * callback does not wait for that callback itself. Must not be called from a callback that delivers media.
 * FALSE with NET_SDK_INVALID_HANDLE. Reserved: 0 to 1000 and 3001 to 5000 give TRUE.
 */
DVRLINK_API DvrBool NET_SDK_Logout(DvrHandle login);

/* Releases a buffer that the library allocated for the caller; null is ignored. Returns 0. */
DVRLINK_API int32_t NET_SDK_Free(void* buffer);

/*
 * Writes the eight letters and digits that stand for a password in the protocol, without a terminator.
 * Does nothing when either pointer is null.
 */
DVRLINK_API void NET_SDK_MD5Encrypt(char* digest, const char* text);

#endif

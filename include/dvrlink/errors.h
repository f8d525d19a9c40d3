/* Error codes. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_ERRORS_H
#define DVRLINK_ERRORS_H

#include "base.h"

/* One of the codes below: 0 or negative. */
typedef int32_t SdkErrorCode;

enum {
    NET_SDK_NOERROR = 0,
    NET_SDK_FAILED = -1,                  /* a failure without a code of its own */
    NET_SDK_NOT_INIT = -10001,            /* NET_SDK_Init has not been called, or failed */
    NET_SDK_PARAMETER_ERROR = -10002,     /* a missing or bad argument, size or type */
    NET_SDK_INVALID_HANDLE = -10003,      /* the handle is unknown or closed */
    NET_SDK_LOGOUT_ERROR = -10004,        /* the logout could not detach the device */
    NET_SDK_TIMEOUT = -10005,             /* no reply within the wait; also device status 108 */
    NET_SDK_MEMORY_ERROR = -10006,        /* out of memory */
    NET_SDK_OPERATION_ERROR = -10007,     /* the operation was not performed */
    NET_SDK_OPEN_FILE_ERROR = -10008,     /* a local file cannot be opened or written */
    NET_SDK_UNKNOWN_ERROR = -10009,       /* a device status without a code; a thread did not start */
    NET_SDK_DATA_ERROR = -11000,          /* a malformed reply, or a record of the wrong size */
    NET_SDK_NOT_SUPPORT = -11001,         /* not possible here; also device status 102 */
    NET_SDK_OPEN_CHANNEL_ERROR = -11200,  /* the request was refused by the library or not sent */
    NET_SDK_CLOSE_CHANNEL_ERROR = -11201, /* the stream is already closed */
    NET_SDK_CONNECT_ERROR = -11202,       /* a stream connection could not be made */
    NET_SDK_SEND_ERROR = -11203,          /* the request that opens a stream was not sent */
    NET_SDK_LOGIN_CONNECT_ERROR = -11307, /* every connect attempt of the login failed */
    NET_SDK_CREATE_FILE_ERROR = -11402,   /* a download's file cannot be created; also device status 604 */
    NET_SDK_PAUSE_ERROR = -11500,         /* pausing or resuming failed */
    NET_SDK_NO_FILE = -11501,             /* no recording in the time range; also device status 109 */
    NET_SDK_OPEN_STREAM_ERROR = -11502,   /* the device refused to open the stream */
    NET_SDK_BUFFER_TOO_SMALL = -11503,    /* the result does not fit the caller's buffer */

    /* Refusals by the device, named for the status it sent. Comments below call them "a device's code". */
    NET_SDK_DEV_103 = -10000,
    NET_SDK_DEV_107 = -11300,
    NET_SDK_DEV_112 = -11318,
    NET_SDK_DEV_121 = -11204,
    NET_SDK_DEV_202 = -11306,
    NET_SDK_DEV_203 = -11301, /* also status 106 */
    NET_SDK_DEV_205 = -11302,
    NET_SDK_DEV_206 = -11303,
    NET_SDK_DEV_207 = -11304,
    NET_SDK_DEV_208 = -11305, /* also status 104 */
    NET_SDK_DEV_209 = -11308,
    NET_SDK_DEV_210 = -11309,
    NET_SDK_DEV_211 = -11310,
    NET_SDK_DEV_212 = -11311,
    NET_SDK_DEV_213 = -11312,
    NET_SDK_DEV_214 = -11313,
    NET_SDK_DEV_215 = -11314,
    NET_SDK_DEV_216 = -11315,
    NET_SDK_DEV_217 = -11316,
    NET_SDK_DEV_218 = -11317,
    NET_SDK_DEV_531 = -11550,
    NET_SDK_DEV_533 = -11551,
    NET_SDK_DEV_602 = -11400,
    NET_SDK_DEV_603 = -11401, /* also status 150 */
    NET_SDK_DEV_605 = -11403,
    NET_SDK_DEV_606 = -11404,
    NET_SDK_DEV_609 = -11405
};

#endif

/* Live view, pan-tilt-zoom and face messages. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_LIVE_H
#define DVRLINK_LIVE_H

#include "media.h"

/* The link mode that has the device send to a multicast group. Any other value means TCP. */
enum { NET_SDK_LINK_MULTICAST = 2 };

/* Which live stream to open. All four words go to the device. */
typedef struct RealPlayClientInfo {
    uint32_t channel;    /* the camera channel, from 0 */
    uint32_t streamType; /* which of the camera's streams */
    uint32_t linkMode;
    uint32_t extraWord;
} RealPlayClientInfo;
DVRLINK_ASSERT_SIZE(RealPlayClientInfo, 16);

/*
 * Opens a live view and returns its play handle, or 0. `waitMs` applies to each of the device's two answers;
 * 0 means 5000. What arrives before a callback is set is dropped, and the loss of the stream's connection is
 * not reported.
 *
 * A view of the same login, camera channel and stream type is shared, even one that another thread is still
 * opening: the handle is the same, nothing is sent, and each open needs its own stop.
 *
 * NET_SDK_INVALID_HANDLE
 * NET_SDK_PARAMETER_ERROR     `client` is null; multicast with a stream type above 3 or a channel above 31
 * NET_SDK_OPEN_CHANNEL_ERROR  no such camera channel, one above 95, or one open with another stream type
 * NET_SDK_CONNECT_ERROR       the connection could not be made, or the multicast group not joined
 * NET_SDK_SEND_ERROR, NET_SDK_OPEN_STREAM_ERROR  the connection's first request was not sent, or refused
 * NET_SDK_FAILED, a device's code                the request to start was not sent, or refused
 * NET_SDK_TIMEOUT, NET_SDK_DATA_ERROR            either was not answered, or not properly
 *
 * Reserved: 1 to 1000 and 3001 to 5000 give 0.
 */
DVRLINK_API DvrHandle NET_SDK_RealPlay(DvrHandle login, const RealPlayClientInfo* client, uint32_t waitMs);

/*
 * Gives up one share of a view. The last one closes it, unless callbacks are still set: then the view keeps
 * running, and the result is TRUE all the same, until they are removed and it is stopped again, or until the
 * logout. FALSE with NET_SDK_INVALID_HANDLE. Reserved: 1 to 5000 give TRUE.
 */
DVRLINK_API DvrBool NET_SDK_StopRealPlay(DvrHandle play);

/*
 * Asks the device to pause a view (`pause` not 0) or to resume it, for all who share it, and does not wait.
 * FALSE with NET_SDK_INVALID_HANDLE, or NET_SDK_CLOSE_CHANNEL_ERROR when a logout has just closed the view.
 */
DVRLINK_API DvrBool NET_SDK_PauseRealPlay(DvrHandle play, uint8_t pause);

/*
 * A view has any number of callbacks. Each block goes to the raw callbacks in the order in which they were
 * set, then each frame that it completes to the frame callbacks. A callback that is set twice is called
 * twice. Results are ignored.
 *
 * They run on a delivery thread, one at a time for a view, and the stream waits for them. They must not log
 * out, nor open, stop or change the callbacks of their own view.
 *
 * All four functions give FALSE with NET_SDK_INVALID_HANDLE. Reserved: 1 to 5000 give TRUE.
 */
DVRLINK_API DvrBool NET_SDK_SetRealDataCallBack(DvrHandle play, RealDataCallBack callback, void* user);
DVRLINK_API DvrBool NET_SDK_SetRealDataCallBack_EX(DvrHandle play, RealDataCallBackEx callback, void* user);

/*
 * Each removes the first entry of that callback, and waits for a call that is under way. For a frame
 * callback `user` must match too; for a raw one it is not compared. TRUE also when nothing matches.
 */
DVRLINK_API DvrBool NET_SDK_DelRealDataCallBack(DvrHandle play, RealDataCallBack callback, void* user);
DVRLINK_API DvrBool NET_SDK_DelRealDataCallBack_EX(DvrHandle play, RealDataCallBackEx callback, void* user);

/*
 * Sends one pan-tilt-zoom command, once, and does not wait. What the commands mean is the device's matter;
 * these carry arguments:
 *
 *   0 to 13                  argument 1 and `stop`
 *   17 to 19, 28 to 30, 33   argument 1
 *   31, 51                   arguments 1 and 2
 *   26, 27                   arguments 1 to 3
 *
 * FALSE with NET_SDK_INVALID_HANDLE, or NET_SDK_OPEN_CHANNEL_ERROR when it was not sent.
 * Reserved: 1 to 1000 and 3001 to 4000 give TRUE.
 */
DVRLINK_API DvrBool NET_SDK_PTZControl(DvrHandle login, uint32_t channel, uint32_t command,
                                       uint32_t argument1, uint32_t argument2, uint32_t argument3,
                                       uint8_t stop);

/* The kinds of face message. */
enum {
    NET_SDK_FACE_PICTURE = 0, /* begins with the bytes 00 00 01 FA */
    NET_SDK_FACE_OTHER = 1
};

/*
 * Receives a whole picture with its 16-byte head, or one block of compressed data. A picture of more than
 * 1 MB is dropped. The data is valid only during the call.
 *
 * Runs on a delivery thread, possibly before NET_SDK_FaceDetectMsg has returned. It must not log out, nor
 * start or stop the device's face messages.
 */
typedef void (*FaceMsgCallBack)(DvrHandle face, uint32_t channel, uint32_t kind, const uint8_t* data,
                                uint32_t length, void* user);

/*
 * Starts a device's face messages and returns the face handle, or 0. Waits up to 10 seconds for each of two
 * answers. When they are running already, the result is 0 with NET_SDK_OPEN_CHANNEL_ERROR. Otherwise it
 * fails as NET_SDK_RealPlay does, but with NET_SDK_OPEN_CHANNEL_ERROR for a connection that could not be
 * made. Reserved: 1 to 1000 give 0.
 */
DVRLINK_API DvrHandle NET_SDK_FaceDetectMsg(DvrHandle login, FaceMsgCallBack callback, void* user);

/*
 * Stops them, and waits for a callback that is under way. FALSE with NET_SDK_OPERATION_ERROR for an unknown
 * handle. Reserved: 1 to 999 give FALSE.
 */
DVRLINK_API DvrBool NET_SDK_StopFaceMsg(DvrHandle face);

#endif

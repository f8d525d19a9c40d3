/* The frames and callbacks that live view, playback and downloads share. Include <dvrlink.h>, not this file.
 */
#ifndef DVRLINK_MEDIA_H
#define DVRLINK_MEDIA_H

#include "base.h"

/* The values of FrameInfo.frameType. */
enum {
    NET_SDK_FRAME_UNKNOWN = 0,
    NET_SDK_FRAME_KEY = 1,           /* H.264 or H.265: decoding can start here */
    NET_SDK_FRAME_OTHER_PICTURE = 2, /* H.264 or H.265: neither a key frame nor a predicted picture */
    NET_SDK_FRAME_PREDICTED = 3,     /* H.264 or H.265 */
    NET_SDK_FRAME_OTHER_CODEC = 6,   /* video in another coding */
    NET_SDK_FRAME_AUDIO = 10
};

/*
 * One frame of a stream. It and its data are valid only while the callback runs. With the Quendle library
 * that comes with dvrlink both views are the same bytes: an access unit in Annex B form, or G.711 A-law
 * samples (8000 Hz, mono).
 */
typedef struct FrameInfo {
    uint32_t frameType;
    uint32_t reserved1;
    const uint8_t* firstData;
    uint32_t firstLength;
    uint32_t reserved2;
    const uint8_t* secondData;
    uint32_t secondLength;
    uint32_t words[7]; /* from the Quendle library, unchanged */
    uint32_t reserved3;
    uint32_t extraWord; /* from the Quendle library, unchanged */
    uint32_t frameRate;
    uint16_t width;
    uint16_t height;
    uint8_t reserved4[24];
} FrameInfo;
DVRLINK_ASSERT_SIZE(FrameInfo, 104);

/*
 * Receives a stream as the device sends it, cut at arbitrary places. `dataType` is always 0, and the data
 * is valid only during the call. Only playback reads the result. The function that takes the callback
 * says which thread calls it and what it may do.
 */
typedef int32_t (*RealDataCallBack)(DvrHandle handle, uint32_t dataType, const uint8_t* data, uint32_t length,
                                    void* user);

/* Receives a stream frame by frame; otherwise like RealDataCallBack. */
typedef int32_t (*RealDataCallBackEx)(DvrHandle handle, const FrameInfo* frame, void* user);

/* Positions with a meaning of their own. */
#define NET_SDK_PROGRESS_FINISHED 0xFFFFFFFFu
#define NET_SDK_PROGRESS_WRITE_FAILED 0xFFFFFFFEu

/* Reports how far a download has come, or that a playback has ended. */
typedef void (*ProgressCallBack)(DvrHandle handle, uint32_t totalKb, uint32_t positionKb, void* user);

#endif

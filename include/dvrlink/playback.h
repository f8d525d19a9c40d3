/* Playback and download of a device's recordings. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_PLAYBACK_H
#define DVRLINK_PLAYBACK_H

#include "base.h"
#include "errors.h"
#include "media.h"
#include "records.h"

/*
 * Playback
 *
 * A playback hands a recording to the host at the host's pace, pausing the device while the host lags behind.
 * It lasts until NET_SDK_StopPlayBack or the logout, also after its end. A camera channel plays one recording
 * at a time: a second playback takes the stream over. After a stop in mid-stream, the next playback of that
 * camera channel first waits until the old stream has been silent for 250 ms, at most 5 s; so do downloads.
 *
 * Its callbacks run on a thread of its own, possibly before the start has returned, and may call any function
 * but NET_SDK_Cleanup. The data or frame callback answers
 *   above 0  to go on,
 *   0        to be offered the same again after 5 ms,
 *   below 0  to receive nothing more.
 * A data callback gets pieces of at most 1024 bytes. The end callback, which may be NULL, gets the record's
 * size (0 by time) and NET_SDK_PROGRESS_FINISHED once the host has taken the whole stream.
 *
 * Each start returns the playback handle, or 0 with the last error:
 *   NET_SDK_INVALID_HANDLE      the login is unknown
 *   NET_SDK_PARAMETER_ERROR     a required argument is NULL
 *   NET_SDK_MEMORY_ERROR
 *   NET_SDK_OPEN_CHANNEL_ERROR  no such camera channel, or no stream connection
 *   NET_SDK_FAILED              the request could not be sent
 *   NET_SDK_TIMEOUT             no reply within 5 s
 *   a device's code
 */

/*
 * Plays a file as it comes. Requires `record`, `onData` and `user`, which both callbacks get.
 * Reserved: 1-1000.
 */
DVRLINK_API DvrHandle NET_SDK_PlayBackByName(DvrHandle login, const RecordFileInfo* record,
                                             ProgressCallBack onEnd, RealDataCallBack onData, void* user);

/*
 * Plays a file frame by frame. Requires `record`, `onFrame` and `user`; `onEnd` gets NULL in place of `user`.
 * Reserved: 1-1000.
 */
DVRLINK_API DvrHandle NET_SDK_PlayBackByName_Ex(DvrHandle login, const RecordFileInfo* record,
                                                ProgressCallBack onEnd, RealDataCallBackEx onFrame,
                                                void* user);

/* Plays a time range as it comes. Requires `condition` and `onData`. Reserved: 1-1000, 3001-5000. */
DVRLINK_API DvrHandle NET_SDK_PlayBackByTime(DvrHandle login, const FileSearchCond* condition,
                                             RealDataCallBack onData, void* user, ProgressCallBack onEnd,
                                             void* endUser);

/* Plays a time range frame by frame. Requires `condition`, `onFrame` and `user`. Reserved: 1-1000. */
DVRLINK_API DvrHandle NET_SDK_PlayBackByTime_Ex(DvrHandle login, const FileSearchCond* condition,
                                                RealDataCallBackEx onFrame, void* user,
                                                ProgressCallBack onEnd, void* endUser);

/*
 * Ends a playback. Waits up to 2 s for the device and up to 10 s for a running callback, whose thread is then
 * given up; no callback follows. FALSE with NET_SDK_INVALID_HANDLE. Reserved: 1-5000 (TRUE).
 */
DVRLINK_API DvrBool NET_SDK_StopPlayBack(DvrHandle playback);

/* The commands of NET_SDK_PlayBackControl. */
enum {
    NET_SDK_PLAY_PAUSE = 0,
    NET_SDK_PLAY_RESUME = 1,
    NET_SDK_PLAY_SEEK_SECONDS = 2, /* to `value` seconds after the file's start */
    NET_SDK_PLAY_FASTER = 3,       /* by `value` */
    NET_SDK_PLAY_SLOWER = 4,       /* by `value` */
    NET_SDK_PLAY_SEEK_PERCENT = 5, /* to `value` percent of the file, 1 to 99 */
    NET_SDK_PLAY_OPERATION_17 = 6, /* these two send an operation whose meaning only the device knows */
    NET_SDK_PLAY_OPERATION_16 = 7,
    NET_SDK_DOWNLOAD_PAUSE = 8, /* these two take a download handle */
    NET_SDK_DOWNLOAD_RESUME = 9
};

/*
 * Steers a playback or a download, without waiting for the device. A seek drops what the host has not yet
 * taken, ends a pause, and works after the end too, which is then reported again. A command above 9 succeeds
 * and does nothing. Reserved: 2-1000, 3001-5000 (TRUE). FALSE with the last error:
 *   NET_SDK_INVALID_HANDLE   also for a playback command that meets NET_SDK_StopPlayBack on another thread:
 *                            nothing is sent after the stop
 *   NET_SDK_PAUSE_ERROR      a pause or resume could not be sent
 *   NET_SDK_OPERATION_ERROR  another command could not be sent, the percentage is refused, or a seek comes
 *                            after the data callback has asked for nothing more
 *   NET_SDK_NOT_SUPPORT      a seek in a playback by time
 */
DVRLINK_API DvrBool NET_SDK_PlayBackControl(DvrHandle handle, uint32_t command, uint32_t value);

/*
 * Download
 *
 * A download copies recordings into local files or to a data callback, whose result is ignored. It lasts
 * until NET_SDK_StopGetFile or the logout, also after its end.
 *
 * Its callbacks run on a delivery thread, possibly before the start has returned, and hold up all playbacks
 * and downloads of that device while they run. They must not stop another stream, log out or clean up.
 *
 * The progress callback, which may be NULL, is called after each block. Its position is
 * NET_SDK_PROGRESS_WRITE_FAILED whenever data could not be stored: the disk is full, or an AVI file has
 * reached 4 GB or 8 million frames. The download then goes on, and an AVI file keeps what it had, playable.
 * It is NET_SDK_PROGRESS_FINISHED once, when the last file has come and has been closed. When a later file of
 * a range cannot be started there is no such call; NET_SDK_GetDownloadPos tells why.
 *
 * An AVI file holds the key frames, the predicted pictures and the sound (as PCM), from the first key frame
 * on. Every other video file holds the device's stream as it came, whatever its extension; if that turns out
 * to be H.265, the last "h264" in the file's name becomes "h265".
 *
 * Each start returns the download handle, or 0 with one of the errors of a playback or:
 *   NET_SDK_OPEN_CHANNEL_ERROR  also: that camera channel is still receiving another download
 *   NET_SDK_CREATE_FILE_ERROR   the folder or the file cannot be created
 */

/* The formats of the files of a time range. */
enum {
    NET_SDK_FORMAT_H264 = 0,
    NET_SDK_FORMAT_AVI = 1,
    NET_SDK_FORMAT_H265 = 2,
    NET_SDK_FORMAT_MP4 = 3 /* and any other value: only the name says so */
};

/*
 * Downloads a file to `path`: as a picture if the file's name contains ".jpg", as AVI if it contains ".avi".
 * Missing folders are created only for AVI. Requires `record` and `path`. Reserved: 1-1000, 3001-4000.
 */
DVRLINK_API DvrHandle NET_SDK_GetFileByName(DvrHandle login, const RecordFileInfo* record, const char* path,
                                            ProgressCallBack onProgress, void* user);

/* Downloads a file to `onData`, from byte `startOffset` on. Requires `record` and `onData`. */
DVRLINK_API DvrHandle NET_SDK_GetFileByNameV2(DvrHandle login, const RecordFileInfo* record,
                                              ProgressCallBack onProgress, RealDataCallBack onData,
                                              void* user, uint32_t startOffset);

/* NET_SDK_GetFileByTime_V2 with NET_SDK_FORMAT_H264. */
DVRLINK_API DvrHandle NET_SDK_GetFileByTime(DvrHandle login, FileSearchCond* condition, const char* folder,
                                            uint8_t merge, ProgressCallBack onProgress, void* user);

/*
 * Searches a time range and downloads its files one after the other into `folder`, which is created. With
 * `merge`, all video goes into the first file. Requires `condition` and `folder`.
 *
 * A file is named 00_<address>_<camera channel + 1>_<yyyymmdd>_<hhmmss> after its start, with dashes for the
 * colons of an IPv6 address, and _2, _3, ... added if several start in one second. The format gives the first
 * file's extension; later ones get ".avi" or ".h264", and pictures ".jpg".
 *
 * The search waits up to 20 s for each 64 files, and moves the start of `condition` forward as it pages. When
 * it yields nothing the error is NET_SDK_NO_FILE; when it breaks off later, that of NET_SDK_FindFileByName.
 * A range of more than 262144 files is NET_SDK_DATA_ERROR.
 */
DVRLINK_API DvrHandle NET_SDK_GetFileByTime_V2(DvrHandle login, FileSearchCond* condition, const char* folder,
                                               uint8_t merge, ProgressCallBack onProgress, void* user,
                                               uint32_t format);

/*
 * Searches like NET_SDK_GetFileByTime_V2 and downloads the files to `onData`. Requires `condition` and
 * `onData`.
 */
DVRLINK_API DvrHandle NET_SDK_GetFileByTime_V3(DvrHandle login, FileSearchCond* condition,
                                               ProgressCallBack onProgress, RealDataCallBack onData,
                                               void* user);

/*
 * Has the device send a time range as one stream, into one file in `folder`; `merge` has no effect. The name
 * is as above, followed by -<hhmmss> of the end and ".h26X" (NET_SDK_FORMAT_H264), ".avi" or else ".mp4".
 * Requires `condition` and `folder`.
 */
DVRLINK_API DvrHandle NET_SDK_GetFileByTime_V4(DvrHandle login, const FileSearchCond* condition,
                                               const char* folder, uint8_t merge, ProgressCallBack onProgress,
                                               void* user, uint32_t format);

/*
 * Ends a download and closes its file. Waits for a running callback; none follows the return. If closing the
 * file loses data, the progress callback is told first, on the calling thread. FALSE with
 * NET_SDK_INVALID_HANDLE. Reserved: 1-4000 (TRUE).
 */
DVRLINK_API DvrBool NET_SDK_StopGetFile(DvrHandle download);

/*
 * Returns the percentage received, which is 100 only when the download has finished. A negative result is
 * also stored as the last error: NET_SDK_INVALID_HANDLE, or why a later file of a range could not be started
 * (an error of the start, or NET_SDK_PARAMETER_ERROR for a file of size 0).
 */
DVRLINK_API int32_t NET_SDK_GetDownloadPos(DvrHandle download);

#endif

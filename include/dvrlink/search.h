/* Searches of a device's recordings, log, faces and neighbours. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_SEARCH_H
#define DVRLINK_SEARCH_H

#include "base.h"
#include "records.h"

enum { NET_SDK_FILES_PER_PAGE = 64, NET_SDK_LOG_ENTRIES_PER_PAGE = 128 };

/* One recording, as the device describes it to NET_SDK_FindFileByTime. */
typedef struct RecordFileInfoEx {
    uint8_t bytes[724];
} RecordFileInfoEx;
DVRLINK_ASSERT_SIZE(RecordFileInfoEx, 724);

typedef struct DvrFileTimeList {
    uint32_t count;
    uint32_t typeWord; /* that of the search condition */
    RecordFileInfoEx files[NET_SDK_FILES_PER_PAGE];
} DvrFileTimeList;
DVRLINK_ASSERT_SIZE(DvrFileTimeList, 46344);

typedef struct DvrLogEntry {
    uint8_t leadingBytes[56];
    char text[68]; /* in the system's code page; not terminated when it fills the field */
    uint8_t trailingBytes[32];
    uint32_t continuation; /* asks for the page that follows this entry */
} DvrLogEntry;
DVRLINK_ASSERT_SIZE(DvrLogEntry, 160);

typedef struct DvrLogList {
    uint32_t count;
    DvrLogEntry entries[NET_SDK_LOG_ENTRIES_PER_PAGE];
} DvrLogList;
DVRLINK_ASSERT_SIZE(DvrLogList, 20484);

typedef struct DvrFaceLibList {
    uint32_t count;
    uint8_t bytes[2040];
} DvrFaceLibList;
DVRLINK_ASSERT_SIZE(DvrFaceLibList, 2044);

typedef struct DvrFaceSearchResult {
    uint8_t bytes[13068];
} DvrFaceSearchResult;
DVRLINK_ASSERT_SIZE(DvrFaceSearchResult, 13068);

typedef struct DvrRemoteDeviceList {
    uint8_t bytes[9220];
} DvrRemoteDeviceList;
DVRLINK_ASSERT_SIZE(DvrRemoteDeviceList, 9220);

/*
 * Every search sends one request and blocks until its reply. It returns 1 and sets the last error to 0, or
 * returns 0 and sets the last error to one of:
 *   NET_SDK_INVALID_HANDLE, NET_SDK_OPEN_CHANNEL_ERROR (not sent), NET_SDK_TIMEOUT, a device's code,
 *   NET_SDK_DATA_ERROR (the reply is malformed or does not fit the result).
 * Unless its comment says otherwise, a null pointer gives 0 and leaves the last error alone.
 */

/*
 * Finds recordings of one camera channel and stores their number in *count; finding none is a success.
 * A channel that the device does not have gives NET_SDK_OPEN_CHANNEL_ERROR.
 *
 * A reply brings at most NET_SDK_FILES_PER_PAGE files; after a full page, ask again from the start of its
 * last file. A page of more than `capacity` files fails with NET_SDK_DATA_ERROR, and like every failure
 * leaves a count of 0. With a capacity of 0 the device only counts the files; `files` must still be given.
 *
 * Reserved handles: 1 to 1000 and 3001 to 5000 return 0.
 */
DVRLINK_API int32_t NET_SDK_FindFileByName(DvrHandle login, const FileSearchCond* condition,
                                           RecordFileInfo* files, int32_t capacity, uint32_t* count,
                                           uint32_t timeoutMs);

/*
 * Finds recordings of a selection of channels; finding none is a success. The result is zeroed first.
 * Reserved handles: 1 to 1000 return 0.
 */
DVRLINK_API int32_t NET_SDK_FindFileByTime(DvrHandle login, const FileTimeSearchCond* condition,
                                           DvrFileTimeList* result, uint32_t timeoutMs);

/*
 * Reads one page of the log, waiting up to 10 s. The result is zeroed first. A size other than
 * sizeof(DvrLogList) gives NET_SDK_DATA_ERROR, a null result NET_SDK_PARAMETER_ERROR.
 */
DVRLINK_API DvrBool NET_SDK_FindDVRLog(DvrHandle login, const LogSearchCond* condition, DvrLogList* result,
                                       uint32_t resultSize);

/*
 * Reads the face libraries, waiting up to 5 s. Bytes that the device does not send stay as they were.
 * A null result gives NET_SDK_DATA_ERROR.
 */
DVRLINK_API int32_t NET_SDK_GetFDLibBaseCfg(DvrHandle login, DvrFaceLibList* result);

/*
 * Searches for faces, waiting up to 5 s. Bytes that the device does not send stay as they were.
 * A null result gives NET_SDK_DATA_ERROR.
 */
DVRLINK_API int32_t NET_SDK_FDSearch(DvrHandle login, const FaceSearchCond* condition,
                                     DvrFaceSearchResult* result);

/*
 * Asks the device which other devices it can see. The search word is passed on unchanged. A null result
 * gives NET_SDK_INVALID_HANDLE.
 */
DVRLINK_API DvrBool NET_SDK_SearchDeviceByRemote(DvrHandle login, uint32_t searchWord,
                                                 DvrRemoteDeviceList* result, uint32_t timeoutMs);

#endif

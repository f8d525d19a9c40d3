/* Records that searches, playback and downloads share. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_RECORDS_H
#define DVRLINK_RECORDS_H

#include "base.h"

/* A date and time on the device's clock. The two unnamed words are carried as they come. */
typedef struct DvrTime {
    uint32_t year;
    uint32_t month; /* 1 to 12 */
    uint32_t day;   /* 1 to 31 */
    uint32_t fourthWord;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
    uint32_t eighthWord;
} DvrTime;
DVRLINK_ASSERT_SIZE(DvrTime, 32);

/* The six-word date and time of a FileSearchCond. */
typedef struct DvrDateTime {
    uint32_t year;
    uint32_t month;
    uint32_t day;
    uint32_t hour;
    uint32_t minute;
    uint32_t second;
} DvrDateTime;
DVRLINK_ASSERT_SIZE(DvrDateTime, 24);

/* One recorded file, as a search returns it and as playback and download take it back. */
typedef struct RecordFileInfo {
    uint32_t channel; /* the camera channel of the search condition */
    uint32_t sizeKb;
    uint32_t typeWord; /* the type word of the search condition */
    char name[108];    /* not terminated when it fills the field */
    DvrTime start;
    DvrTime end;
} RecordFileInfo;
DVRLINK_ASSERT_SIZE(RecordFileInfo, 184);

/*
 * Selects recordings of one camera channel. The record type is either an index (0 for all video, 1 to 10
 * for one kind, 20 added for pictures) or, with the bits 0xFF00 set, a mask of kinds in its low byte.
 */
typedef struct FileSearchCond {
    uint32_t channel; /* 255 for all channels */
    uint32_t recordType;
    uint32_t typeWord; /* passed to the device unchanged */
    DvrDateTime start;
    DvrDateTime end;
} FileSearchCond;
DVRLINK_ASSERT_SIZE(FileSearchCond, 60);

/* Selects recordings for NET_SDK_FindFileByTime. */
typedef struct FileTimeSearchCond {
    uint32_t channelSelection[2]; /* passed to the device unchanged, in this order */
    uint32_t recordType;          /* as in FileSearchCond, but always an index */
    uint32_t typeWord;            /* passed to the device unchanged */
    DvrTime start;
    DvrTime end;
    uint32_t lastWord; /* passed to the device unchanged */
} FileTimeSearchCond;
DVRLINK_ASSERT_SIZE(FileTimeSearchCond, 84);

/* Selects one page of a device's log. */
typedef struct LogSearchCond {
    uint32_t logType;
    uint32_t continuation; /* 0 for the first page, then that of the last entry received */
    DvrTime start;
    DvrTime end;
} LogSearchCond;
DVRLINK_ASSERT_SIZE(LogSearchCond, 72);

/* The condition of a face search, passed to the device unchanged. */
typedef struct FaceSearchCond {
    uint8_t bytes[184];
} FaceSearchCond;
DVRLINK_ASSERT_SIZE(FaceSearchCond, 184);

#endif

/*
 * A tour of dvrlink: log in, watch live video, search the recordings and download one.
 *
 *     tour ADDRESS PORT USER [FILE.avi]
 *
 * The password is taken from DVRLINK_PASSWORD, or else from the standard input. The tour writes to the
 * standard error, because the library prints its diagnostic lines on the standard output.
 */
#define _POSIX_C_SOURCE 199309L /* for nanosleep */

#include <dvrlink.h>

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define SAY(...) fprintf(stderr, __VA_ARGS__)

enum { kCamera = 0, kWaitMs = 5000, kLiveMs = 3000, kPollMs = 100, kStallMs = 30000, kSecondsPerDay = 86400 };

static bool Fail(const char* step) {
    SAY("%s failed with error %d.\n", step, (int)NET_SDK_GetLastError());
    return false;
}

static void Pause(long milliseconds) {
    const struct timespec time = {milliseconds / 1000, milliseconds % 1000 * 1000000};
    nanosleep(&time, NULL);
}

static const char* Password(void) {
    static char line[128];
    const char* password = getenv("DVRLINK_PASSWORD");
    if (password != NULL) {
        return password;
    }
    SAY("Password: ");
    if (fgets(line, sizeof line, stdin) != NULL) {
        line[strcspn(line, "\r\n")] = '\0';
    }
    return line;
}

static DvrHandle LogIn(const char* address, uint16_t port, const char* user) {
    DvrDeviceInfo info = {0};
    SdkErrorCode error = 0;
    const DvrHandle login = NET_SDK_Login(address, port, user, Password(), &info, 0, &error, 0, 0, NULL);
    if (login == 0) {
        SAY("The login at %s failed with error %d.\n", address,
            (int)(error != 0 ? error : NET_SDK_GetLastError()));
        return 0;
    }
    SAY("Logged in to %s, port %u.\n", address, port);
    /* Texts from a device may fill their field, and then have no terminator. */
    SAY("  Version:  %.64s\n", info.version);
    SAY("  Details:  %.64s, %.64s, %.64s, %.64s\n", info.secondText, info.thirdText, info.fourthText,
        info.fifthText);
    SAY("  Layouts:  %s\n", info.protocolFlag != 0 ? "current" : "legacy");
    return login;
}

typedef struct LiveCounts {
    unsigned pictures, keyFrames, audioBlocks, width, height;
} LiveCounts;

/* Runs on a thread of the library. A player would queue the frame's data for its decoder here. */
static int32_t OnFrame(DvrHandle live, const FrameInfo* frame, void* user) {
    LiveCounts* counts = user;
    (void)live;
    if (frame->frameType == NET_SDK_FRAME_AUDIO) {
        counts->audioBlocks++;
    } else {
        counts->pictures++;
        counts->keyFrames += frame->frameType == NET_SDK_FRAME_KEY;
        counts->width = frame->width;
        counts->height = frame->height;
    }
    return 1;
}

static bool WatchLive(DvrHandle login) {
    const RealPlayClientInfo stream = {.channel = kCamera};
    LiveCounts counts = {0};
    SAY("Watching camera %d for %d seconds.\n", kCamera + 1, kLiveMs / 1000);
    const DvrHandle live = NET_SDK_RealPlay(login, &stream, kWaitMs);
    if (live == 0 || !NET_SDK_SetRealDataCallBack_EX(live, OnFrame, &counts)) {
        return Fail("The live view");
    }
    Pause(kLiveMs);
    /* Once the callback is removed it runs no more, so the counts can be read without a lock. */
    NET_SDK_DelRealDataCallBack_EX(live, OnFrame, &counts);
    NET_SDK_StopRealPlay(live);
    SAY("  %u pictures of %ux%u, %u of them key frames, and %u blocks of audio\n", counts.pictures,
        counts.width, counts.height, counts.keyFrames, counts.audioBlocks);
    return true;
}

static DvrDateTime LocalTime(time_t time) {
    const struct tm* t = localtime(&time);
    return (DvrDateTime){t->tm_year + 1900, t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec};
}

/* Lists the first page of the last day's recordings, and picks the first. */
static bool FindRecording(DvrHandle login, RecordFileInfo* picked) {
    const time_t now = time(NULL);
    const FileSearchCond lastDay = {
        .channel = kCamera, .start = LocalTime(now - kSecondsPerDay), .end = LocalTime(now)};
    RecordFileInfo files[NET_SDK_FILES_PER_PAGE];
    uint32_t count = 0;
    if (!NET_SDK_FindFileByName(login, &lastDay, files, NET_SDK_FILES_PER_PAGE, &count, kWaitMs)) {
        return Fail("The search");
    }
    SAY("Found %u recordings of the last 24 hours.\n", count);
    for (uint32_t i = 0; i < count; i++) {
        const DvrTime* t = &files[i].start;
        SAY("  %04u-%02u-%02u %02u:%02u:%02u  %u KB\n", t->year, t->month, t->day, t->hour, t->minute,
            t->second, files[i].sizeKb);
    }
    if (count == 0) {
        return false;
    }
    *picked = files[0];
    return true;
}

typedef struct DownloadState {
    uint32_t tenthsShown;
    bool writeFailed;
} DownloadState;

/* Runs on a thread of the library. */
static void OnProgress(DvrHandle download, uint32_t totalKb, uint32_t positionKb, void* user) {
    DownloadState* state = user;
    (void)download;
    if (positionKb == NET_SDK_PROGRESS_WRITE_FAILED) {
        state->writeFailed = true;
    } else if (positionKb == NET_SDK_PROGRESS_FINISHED) {
        SAY(" 100%%");
    } else if (positionKb < totalKb && 10ULL * positionKb / totalKb > state->tenthsShown) {
        state->tenthsShown = (uint32_t)(10ULL * positionKb / totalKb);
        SAY(" %u0%%", state->tenthsShown);
    }
}

/* The library does not report a lost stream connection, so a download that stands still is given up. */
static bool AwaitDownload(DvrHandle download) {
    int32_t percent = 0;
    for (int stillMs = 0; percent >= 0 && percent < 100 && stillMs < kStallMs; stillMs += kPollMs) {
        Pause(kPollMs);
        const int32_t before = percent;
        percent = NET_SDK_GetDownloadPos(download);
        if (percent != before) {
            stillMs = 0;
        }
    }
    return percent == 100;
}

static bool Download(DvrHandle login, const RecordFileInfo* recording, const char* path) {
    DownloadState state = {0};
    SAY("Downloading the first one.\n ");
    const DvrHandle download = NET_SDK_GetFileByName(login, recording, path, OnProgress, &state);
    if (download == 0) {
        return Fail("The download");
    }
    const bool finished = AwaitDownload(download);
    NET_SDK_StopGetFile(download); /* no callback follows */
    if (!finished || state.writeFailed) {
        SAY("\n%s is incomplete: %s.\n", path,
            state.writeFailed ? "a write failed" : "the device stopped sending");
        return false;
    }
    SAY("\nSaved %s\n", path);
    return true;
}

int main(int argc, char** argv) {
    const long port = argc == 4 || argc == 5 ? strtol(argv[2], NULL, 10) : 0;
    if (port < 1 || port > UINT16_MAX) {
        SAY("Usage: tour ADDRESS PORT USER [FILE.avi]\n");
        return EXIT_FAILURE;
    }
    NET_SDK_Init(NULL, NULL);
    RecordFileInfo recording;
    const DvrHandle login = LogIn(argv[1], (uint16_t)port, argv[3]);
    const bool done = login != 0 && WatchLive(login) && FindRecording(login, &recording) &&
                      Download(login, &recording, argc == 5 ? argv[4] : "tour.avi");
    NET_SDK_Logout(login);
    NET_SDK_Cleanup();
    return done ? EXIT_SUCCESS : EXIT_FAILURE;
}

/*
 * Quendle cuts a device's media stream into frames; docs/media-stream.md describes the stream.
 *
 * Create a reader once. For each block received, call QuendleInput and then QuendleNextFrame until it
 * returns NULL. One thread uses a reader at a time; different readers share nothing.
 *
 * On Windows the calls are exported by ordinal only.
 */
#ifndef QUENDLE_H
#define QUENDLE_H

#include <stdint.h>

#ifdef _WIN32
#define QUENDLE_API
#else
#define QUENDLE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum { QUENDLE_KIND_VIDEO = 1, QUENDLE_KIND_AUDIO = 2 };
enum { QUENDLE_PICTURE_KEY = 0, QUENDLE_PICTURE_PREDICTED = 1, QUENDLE_PICTURE_OTHER = 2 };
enum { QUENDLE_CODEC_H264 = 2, QUENDLE_CODEC_OTHER = 3, QUENDLE_CODEC_H265 = 4 };

typedef struct QuendleFrame {
    const uint8_t* firstData;
    const uint8_t* secondData;
    uint32_t firstLength;
    uint32_t secondLength;
    uint32_t kind;     /* QUENDLE_KIND_... */
    uint32_t subKind;  /* of video: QUENDLE_PICTURE_... */
    uint32_t codec;    /* QUENDLE_CODEC_... */
    uint32_t words[7]; /* passed on to the host */
    uint32_t frameRate;
    uint32_t width;
    uint32_t height;
    uint32_t extraWord; /* passed on to the host */
    uint32_t reserved[4];
    /* With QUENDLE_CODEC_H265 a recording takes the first view; else it takes the second, as H.264. */
    uint32_t recordingCodec;
} QuendleFrame;

typedef struct QuendleStream* QuendleHandle;

/* Ordinal 7. Pass 0 for both arguments. Returns NULL when out of memory. */
QUENDLE_API QuendleHandle QuendleCreate(uint32_t mode, uint32_t reserved);

/* Ordinal 2. Copies a block of the stream. Returns 0, or -1 for a null argument or when out of memory. */
QUENDLE_API int32_t QuendleInput(QuendleHandle reader, const uint8_t* data, uint32_t length);

/*
 * Ordinal 4. Returns the next complete frame, or NULL when there is none or the reader is null. The frame
 * and its data are valid until the next call on the reader.
 */
QUENDLE_API const QuendleFrame* QuendleNextFrame(QuendleHandle reader);

/* Ordinal 1. Ignores a null reader. */
QUENDLE_API void QuendleDestroy(QuendleHandle reader);

#ifdef __cplusplus
}
#endif

#endif

/* What every part of the interface shares. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_BASE_H
#define DVRLINK_BASE_H

#include <stdint.h>

#if !defined(_WIN32)
#define DVRLINK_VISIBLE __attribute__((visibility("default")))
#elif defined(DVRLINK_BUILDING)
#define DVRLINK_VISIBLE __declspec(dllexport)
#else
#define DVRLINK_VISIBLE __declspec(dllimport)
#endif

#ifdef __cplusplus
#define DVRLINK_API extern "C" DVRLINK_VISIBLE
#else
#define DVRLINK_API DVRLINK_VISIBLE
#endif

/* C99 has no static assertion; an array of negative size serves. */
#define DVRLINK_ASSERT_SIZE(type, bytes) typedef char dvrlink_size_of_##type[sizeof(type) == (bytes) ? 1 : -1]

/* TRUE (1) or FALSE (0). */
typedef int32_t DvrBool;

/*
 * Names a login or something that runs on one (a live view, a download, ...). 0 is never a valid handle.
 * A handle that was closed is refused, until the library hands out the same value again.
 *
 * Values from 1 to 5000 are reserved for kinds of connection that this library does not make. Where a
 * function's comment lists reserved values, it returns at once for them and leaves the last error alone.
 */
typedef uint64_t DvrHandle;

#endif

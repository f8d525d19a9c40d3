/* Finding and setting up devices without a login. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_LAN_H
#define DVRLINK_LAN_H

#include "base.h"
#include "errors.h"

/*
 * The search and set-up calls work by UDP broadcast and need NET_SDK_Init. `localAddress` is the dotted IPv4
 * address of the adapter to use; null or empty leaves the choice to the system. `port` is the port that the
 * devices listen on and also the local port that they answer to.
 *
 * They read two settings from "./search.ini", if it exists:
 *
 *     [Type]
 *     FactoryMode=1    marks search requests as factory mode; read at the start of every search
 *     [Setup]
 *     KeyText=...      the secret, shared with the devices, from which NET_SDK_SetInitDev makes its key
 */

/* What a device says about itself, unchanged. */
typedef struct LanDeviceRecord {
    uint8_t data[312];
} LanDeviceRecord;
DVRLINK_ASSERT_SIZE(LanDeviceRecord, 312);

/* The `type` of the two set-up calls. */
enum { NET_SDK_LAN_NET_CONFIG = 20, NET_SDK_LAN_INIT_DEV = 151 };

typedef struct LanNetConfig {
    uint8_t head[104]; /* begins with a terminated text; leave it room to grow into UTF-8, or it is cut */
    uint32_t word;     /* bit 0x10000 travels in the header, and cuts this field to its low 16 bits */
    uint8_t tail[36];
} LanNetConfig;
DVRLINK_ASSERT_SIZE(LanNetConfig, 144);

typedef struct LanInitDevParam {
    uint8_t head[60];
    char password[64]; /* at most 40 characters */
    uint8_t tail[32];
} LanInitDevParam;
DVRLINK_ASSERT_SIZE(LanInitDevParam, 156);

/*
 * Receives each answer of a continuous search: a LanDeviceRecord, valid during the call, and all zero when
 * the answer had another size. Runs on a delivery thread. It may call NET_SDK_StopSearch; it must not call
 * NET_SDK_Cleanup, NET_SDK_SearchDevice or the set-up calls.
 */
typedef void (*SearchDeviceCallBack)(const uint8_t* record, void* user);

/*
 * Asks once and collects the answers for the whole of `waitMs`. Without a local address it asks on every
 * adapter. `buffer` receives one LanDeviceRecord for each answer that fits, in order of arrival, and
 * `*filled` their size in bytes.
 *
 * TRUE, also when nobody answered. Errors: NET_SDK_PARAMETER_ERROR (null `buffer` or `filled`),
 * NET_SDK_OPERATION_ERROR (no socket could be opened).
 */
DVRLINK_API DvrBool NET_SDK_SearchDevice(uint8_t* buffer, uint32_t bufferSize, uint32_t* filled,
                                         uint32_t waitMs, const char* localAddress, uint32_t port);

/*
 * Asks now and every 2 seconds until NET_SDK_StopSearch or NET_SDK_Cleanup. While a search runs, a further
 * start changes nothing and returns TRUE.
 *
 * Errors: NET_SDK_OPERATION_ERROR (the socket could not be opened, or the library is not initialised: from
 * the start of NET_SDK_Cleanup until the next NET_SDK_Init), NET_SDK_UNKNOWN_ERROR (no thread).
 */
DVRLINK_API DvrBool NET_SDK_StartSearch(SearchDeviceCallBack callback, void* user, const char* localAddress,
                                        uint32_t port);

/*
 * Ends the continuous search, if one runs, and waits for a callback on another thread; a stop that comes
 * while another is under way waits for it too, unless it is called from the callback. Always TRUE.
 */
DVRLINK_API DvrBool NET_SDK_StopSearch(void);

/*
 * Broadcasts a device's network settings and waits up to `waitMs` for its answer. `type` is
 * NET_SDK_LAN_NET_CONFIG and `size` the record's size. The cut of `word` is also made in the caller's record.
 *
 * Returns 0, or a code that also becomes the last error: NET_SDK_PARAMETER_ERROR (null record, another type),
 * NET_SDK_OPERATION_ERROR (another size, the socket could not be opened), NET_SDK_TIMEOUT, a device's code.
 * While a continuous search runs, the request is sent from the search's socket and the call returns
 * NET_SDK_OPERATION_ERROR at once, although the device may well obey.
 */
DVRLINK_API SdkErrorCode NET_SDK_SetConfigOverNet(uint32_t type, uint32_t unused, LanNetConfig* config,
                                                  uint32_t size, uint32_t waitMs, const char* localAddress,
                                                  uint32_t port);

/*
 * Broadcasts a device's initial settings, with the password enciphered, from no particular address on port
 * 34569. `type` is NET_SDK_LAN_INIT_DEV.
 *
 * Results as for NET_SDK_SetConfigOverNet, except that another type is NET_SDK_OPERATION_ERROR. Nothing is
 * sent for a password that is too long (NET_SDK_PARAMETER_ERROR) or without KeyText (NET_SDK_NOT_SUPPORT).
 */
DVRLINK_API SdkErrorCode NET_SDK_SetInitDev(uint32_t type, uint32_t unused, const LanInitDevParam* settings,
                                            uint32_t size, uint32_t waitMs);

typedef struct DdnsQuery {
    uint32_t byUserName; /* nonzero: `name` is a user name; zero: a device ID */
    char server[64];     /* a dotted IPv4 address or a host name */
    uint16_t port;
    uint16_t reserved;
    char name[1024]; /* sent as it is, and read no further than its terminator */
} DdnsQuery;
DVRLINK_ASSERT_SIZE(DdnsQuery, 1096);

/* Texts are cut to fit with their terminator. A value that the reply lacks is empty or 0. */
typedef struct DdnsDeviceRecord {
    char DeviceID[64];
    char DeviceIP[64];
    uint32_t WebPort;
    uint32_t MediaPort;
    uint32_t MobilePort;
    uint32_t UPNPWebPort;
    uint32_t UPNPMediaPort;
    uint32_t UPNPMobilePort;
    char UserName[64];
    char Password[32];
} DdnsDeviceRecord;
DVRLINK_ASSERT_SIZE(DdnsDeviceRecord, 248);

/*
 * Asks a DDNS server where devices are, and waits up to 10 seconds for its reply. Needs no NET_SDK_Init.
 * `*count` names the first of the `capacity` records to fill, normally 0, and receives the index after the
 * last one filled.
 *
 * FALSE for a null argument, a negative `*count`, a request beyond 1024 bytes, and a server that cannot be
 * reached, stays silent or refuses. The last error is left alone.
 */
DVRLINK_API DvrBool NET_SDK_GetDDNSInfo(const DdnsQuery* query, DdnsDeviceRecord* records, int32_t capacity,
                                        int32_t* count);

#endif

/* The records of a device's groups and users. Include <dvrlink.h>, not this file. */
#ifndef DVRLINK_USERS_H
#define DVRLINK_USERS_H

#include "base.h"

/*
 * Rights go by name, and case matters:
 *   "ShutDown", "ChannelTitle", "RecordConfig", "Backup", "StorageManager", "Account", "SysInfo",
 *   "QueryLog", "DelLog", "SysUpgrade", "AutoMaintain", "GeneralConfig", "EncodeConfig", "CommConfig",
 *   "NetConfig", "AlarmConfig", "VideoConfig", "PtzConfig", "PTZControl", "DefaultConfig", "Talk_01",
 *   "DigitalManager", "Monitor_01" to "Monitor_64" and "Replay_01" to "Replay_64".
 * A legacy device has the last two kinds up to 32. A write skips a name that the device does not have.
 *
 * Texts are in the system's code page, and not terminated when they fill their field. A write whose text
 * takes more than 32 bytes in UTF-8 fails with NET_SDK_OPEN_CHANNEL_ERROR.
 */

typedef struct DvrUserGroup {
    uint32_t rightCount;
    char name[32];
    char secondText[32]; /* all that a delete sends */
    char rights[256][32];
} DvrUserGroup;
DVRLINK_ASSERT_SIZE(DvrUserGroup, 8260);

typedef struct DvrUserAccount {
    uint32_t rightCount;
    char rights[256][32];
    char name[32];
    char secondText[32];
    char thirdText[32]; /* all that a delete sends */
    char password[32];  /* an add sends its digest; a modify sends it as it is, to a legacy device only */
    uint8_t firstFlag;
    uint8_t secondFlag;
    uint8_t unused1[2];
    /*
     * For an add only. With sendDigestWord set the device is also sent digestWord, and when that word is 0
     * the password travels as it is.
     */
    uint32_t digestWord;
    uint8_t sendDigestWord;
    uint8_t unused2[3];
} DvrUserAccount;
DVRLINK_ASSERT_SIZE(DvrUserAccount, 8336);

/* The rights that a device knows, its groups and its users. A device lists at most 32 of the last two. */
typedef struct DvrUserConfig {
    uint32_t rightCount;
    char rights[256][32];
    uint32_t groupCount;
    DvrUserGroup groups[50];
    uint32_t userCount;
    DvrUserAccount users[60];
} DvrUserConfig;
DVRLINK_ASSERT_SIZE(DvrUserConfig, 921364);

typedef struct DvrUserGroupChange {
    char leadingText[32];
    DvrUserGroup group;
} DvrUserGroupChange;
DVRLINK_ASSERT_SIZE(DvrUserGroupChange, 8292);

typedef struct DvrUserAccountChange {
    char leadingText[32];
    DvrUserAccount user;
} DvrUserAccountChange;
DVRLINK_ASSERT_SIZE(DvrUserAccountChange, 8368);

/* The record of configuration 8. Only its first text is converted to UTF-8. */
typedef struct DvrUserTexts {
    uint32_t word;
    char firstText[32];
    char secondText[32];
    char thirdText[32];
} DvrUserTexts;
DVRLINK_ASSERT_SIZE(DvrUserTexts, 100);

#endif

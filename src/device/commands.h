#pragma once

#include <cstdint>

#include "foundation/net/frame.h"

namespace dvrlink {

// Requests. The device answers each with ReplyTo(command).
constexpr uint16_t kCmdHeartbeat = 1006;
constexpr uint16_t kCmdPtz = 1400;
constexpr uint16_t kCmdLiveControl = 1410;
constexpr uint16_t kCmdLiveBind = 1413;
constexpr uint16_t kCmdPlayBackControl = 1420;
constexpr uint16_t kCmdPlayBackBind = 1424;
constexpr uint16_t kCmdTalkControl = 1430;
constexpr uint16_t kCmdTalkData = 1432;
constexpr uint16_t kCmdTalkBind = 1434;
constexpr uint16_t kCmdFindFile = 1440;
constexpr uint16_t kCmdFindLog = 1442;
constexpr uint16_t kCmdFindFileByTime = 1444;
constexpr uint16_t kCmdCountFiles = 1446;
constexpr uint16_t kCmdAlarmOpen = 1500;
constexpr uint16_t kCmdAlarmClose = 1502;
constexpr uint16_t kCmdUpgradeStart = 1520;
constexpr uint16_t kCmdUpgradeData = 1522;
constexpr uint16_t kCmdCatchPic = 1560;
constexpr uint16_t kCmdKeyFrame = 1562;
constexpr uint16_t kCmdSerialRead = 1570;
constexpr uint16_t kCmdSerialWrite = 1572;
constexpr uint16_t kCmdSerialReadType1 = 1574;
constexpr uint16_t kCmdSerialWriteType1 = 1576;
constexpr uint16_t kCmdCheckServerUpgrade = 1654;
constexpr uint16_t kCmdServerUpgradeStart = 1666;
constexpr uint16_t kCmdFrontUpgradeStart = 1672;
constexpr uint16_t kCmdFrontUpgradeData = 1674;
constexpr uint16_t kCmdRemoteSearch = 1700;
constexpr uint16_t kCmdGetMusic = 1900;
constexpr uint16_t kCmdSetMusic = 1902;
constexpr uint16_t kCmdFaceLibrary = 2000;
constexpr uint16_t kCmdFaceSearch = 2002;

// What the device sends unasked.
constexpr uint16_t kCmdLiveData = 1412;
constexpr uint16_t kCmdFaceData = 1415;
constexpr uint16_t kCmdPlayBackData = 1422;
constexpr uint16_t kCmdDownloadData = 1426;
constexpr uint16_t kCmdAlarm = 1504;
constexpr uint16_t kCmdAlarmData = 1510;
constexpr uint16_t kCmdUpgradeProgress = 1524;
constexpr uint16_t kCmdServerUpgradeProgress = 1658;
constexpr uint16_t kCmdFrontUpgradeProgress = 1676;

// Sub-types of kCmdSetMusic.
constexpr uint32_t kMusicFileInfo = 2;
constexpr uint32_t kMusicFileData = 3;

}  // namespace dvrlink

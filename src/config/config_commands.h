#pragma once

#include <cstdint>

#include "device/commands.h"

namespace dvrlink {

// The device commands of the configuration service. Those named by their number do something that only
// the device knows.
constexpr uint16_t kCmdGetInfo = 1020;
constexpr uint16_t kCmdSetConfig = 1040;
constexpr uint16_t kCmdGetConfig = 1042;
constexpr uint16_t kCmdSetTitles = 1046;
constexpr uint16_t kCmdGetTitles = 1048;
constexpr uint16_t kCmdSetting = 1052;
constexpr uint16_t kCmdGetStatus = 1360;
constexpr uint16_t kCmdControl = 1450;
constexpr uint16_t kCmdGetClock = 1452;
constexpr uint16_t kCmdStorage = 1460;
constexpr uint16_t kCmdGetRights = 1470;
constexpr uint16_t kCmdGetUsers = 1472;
constexpr uint16_t kCmdGetGroups = 1474;
constexpr uint16_t kCmdAddGroup = 1476;
constexpr uint16_t kCmdModifyGroup = 1478;
constexpr uint16_t kCmdDeleteGroup = 1480;
constexpr uint16_t kCmdAddUser = 1482;
constexpr uint16_t kCmdModifyUser = 1484;
constexpr uint16_t kCmdDeleteUser = 1486;
constexpr uint16_t kCmdUserTexts = 1488;
constexpr uint16_t kCmdNetAlarm = 1506;
constexpr uint16_t kCmdClickKey = 1550;
constexpr uint16_t kCmdClickMouse = 1552;
constexpr uint16_t kCmd1632 = 1632;
constexpr uint16_t kCmdJson = 2026;

}  // namespace dvrlink

#pragma once

#include <cstddef>
#include <cstdint>

// The numbers that the simulated device and the benchmark act on. Tests spell out their own.
namespace dvrlink::test::protocol {

constexpr uint16_t kLogin = 1000;
constexpr uint16_t kDeviceInfo = 1020;
constexpr uint16_t kReadConfig = 1042;
constexpr uint16_t kLiveControl = 1410;
constexpr uint16_t kLiveData = 1412;
constexpr uint16_t kLiveBind = 1413;
constexpr uint16_t kPlaybackControl = 1420;
constexpr uint16_t kPlaybackData = 1422;
constexpr uint16_t kPlaybackBind = 1424;
constexpr uint16_t kDownloadData = 1426;
constexpr uint16_t kTalkAudio = 1432;
constexpr uint16_t kTalkBind = 1434;
constexpr uint16_t kFindFiles = 1440;
constexpr uint16_t kCountFiles = 1446;
constexpr uint16_t kUpgradePiece = 1522;
constexpr uint16_t kFrontUpgradePiece = 1674;
constexpr uint16_t kMusic = 1902;

/// Their replies carry the request's id plus one, except for a PTZ query, which is a read.
constexpr uint16_t kControlRequests[] = {1400, 1410, 1420, 1430, 1520, 1560, 1562, 1570, 1572,
                                         1574, 1576, 1654, 1666, 1672, 1900, 1902, 2030};
constexpr uint16_t kPtz = 1400;
constexpr uint32_t kPtzQuery = 36;  // the PTZ command of a configuration read

constexpr uint32_t kMusicPieceSubType = 3;
constexpr size_t kLiveStreamKindWord = 2;  // in the payload of a live bind or control request
constexpr uint32_t kFaceStreamKind = 4;
constexpr uint32_t kAllCameras = 255;
constexpr uint32_t kUpgradeDone = 515;

enum LiveOperation : uint32_t { kLiveStart = 0, kLiveStop = 1, kLivePause = 3, kLiveResume = 4 };

enum PlaybackOperation : uint32_t {
    kPlaybackStart = 0,
    kPlaybackStop = 1,
    kPlaybackSeek = 4,
    kDownloadStart = 8,
    kDownloadStop = 9,
    kPlaybackPause = 14,
    kPlaybackResume = 15,
};

}  // namespace dvrlink::test::protocol

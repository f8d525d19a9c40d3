#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "device/request_target.h"
#include "dvrlink/records.h"

// The request vocabulary of the device protocol, apart from the login and the configuration writes. Each
// sender builds one frame and says whether it went out; none waits for the reply.

namespace dvrlink {

// Live view

struct LiveStream {
    static constexpr uint32_t kMulticastTransport = 2;

    uint32_t camera = 0;
    uint32_t streamKind = 0;
    uint32_t transport = 0;
    uint32_t extra = 0;
};

enum class LiveOperation : uint32_t {
    Start = 0,
    Stop = 1,
    Bind = 2,
    Pause = 3,
    Resume = 4,
    FlagOn = 6,
    FlagOff = 7
};

bool SendRealPlayRequest(const RequestTarget& to, const LiveStream& stream, LiveOperation operation);
bool SendMediaLinkRequest(const RequestTarget& to, const LiveStream& stream);
bool SendKeyFrameRequest(const RequestTarget& to, uint32_t camera, uint32_t streamKind);

struct PtzRequest {
    uint32_t camera = 0;
    uint32_t command = 0;
    std::array<uint32_t, 3> values{};
    bool stop = false;
};

bool SendPtzRequest(const RequestTarget& to, const PtzRequest& request);

// Playback and download

struct RecordedStream {
    RecordFileInfo record{};
    bool byTime = false;
    bool download = false;
};

/// The device alone knows what the last two do.
enum class PlayBackKind { Start, Stop, Seek, Faster, Slower, Operation17, Operation16 };

bool SendPlayBackRequest(const RequestTarget& to, const RecordedStream& stream, PlayBackKind kind,
                         uint32_t parameter);
bool SendPlayBackPause(const RequestTarget& to, const RecordedStream& stream, bool pause);
/// Binds the playback connection.
bool SendDownloadRequest(const RequestTarget& to, const RecordedStream& stream, uint32_t parameter);

// Searches and reads

/// A read of any command. The camera channel and the data go only where that command has a place for them.
bool SendSearchRequest(const RequestTarget& to, uint16_t command, uint32_t subType, uint32_t camera,
                       ByteSpan data = {});
/// Whether a FileSearchCond of that record type finds pictures rather than video.
bool SelectsPictures(uint32_t recordType);
bool SendFindFileRequest(const RequestTarget& to, const FileSearchCond& condition);
/// Asks only for the number of matching files.
bool SendFindFileByNameRequest(const RequestTarget& to, const FileSearchCond& condition);
bool SendFindFileByTimeRequest(const RequestTarget& to, const FileTimeSearchCond& condition);
bool SendFindLogRequest(const RequestTarget& to, const LogSearchCond& condition);
bool SendRemoteSearchRequest(const RequestTarget& to, uint32_t searchWord);
bool SendFaceLibRequest(const RequestTarget& to);
bool SendFaceSearchRequest(const RequestTarget& to, const FaceSearchCond& condition);

// Alarms, snapshots, the serial port and music

bool SendAlarmSubscribe(const RequestTarget& to, bool open);
bool SendCatchPicRequest(const RequestTarget& to, uint32_t captureChannel);
bool SendSerialData(const RequestTarget& to, uint32_t serialType, ByteSpan data);
bool SendSerialControl(const RequestTarget& to, uint32_t serialType, uint32_t readSize);
bool SendGetMusicConfig(const RequestTarget& to);
bool SendSetMusicConfig(const RequestTarget& to, uint32_t subType, ByteSpan record);

// Talk

using TalkFormat = std::array<uint32_t, 4>;
constexpr TalkFormat kDefaultTalkFormat = {128, 8000, 8, 11};

struct TalkSettings {
    uint32_t camera = 0;
    uint32_t mode = 0;
    std::array<uint8_t, 20> extension{};
    std::string date;  // selects the longer form of the requests
};

/// Binds the talk connection.
bool SendTalkStart(const RequestTarget& to, const TalkSettings& talk, const TalkFormat& format);
/// Refuses a mode above 4.
bool SendTalkControl(const RequestTarget& to, const TalkSettings& talk, const TalkFormat& format);
/// The control request that ends a talk which was started with these settings.
bool SendTalkStop(const RequestTarget& to, TalkSettings talk);
bool SendTalkData(const RequestTarget& to, ByteSpan audio);

// Upgrades. A start of kind 1 marks the upgrade frames of every device, until a start of another kind.

bool SendUpgradeStart(const RequestTarget& to, uint32_t upgradeKind, uint32_t camera);
bool SendFrontUpgradeStart(const RequestTarget& to, uint32_t upgradeKind, uint32_t camera);
bool SendCheckServerUpgrade(const RequestTarget& to);
bool SendServerUpgradeStart(const RequestTarget& to, ByteSpan record);
bool SendMusicFileInfo(const RequestTarget& to, ByteSpan record);

/// For all three, no piece means the end frame.
bool SendUpgradeData(const RequestTarget& to, std::optional<ByteSpan> piece);
bool SendFrontUpgradeData(const RequestTarget& to, std::optional<ByteSpan> piece);
bool SendMusicFileData(const RequestTarget& to, std::optional<ByteSpan> piece);

}  // namespace dvrlink

/*
 * Puts a simulated device behind dice, so that a host meets lost, late, refused and cut-off
 * answers. The constructor loads the live clip and the recordings, then routes each command from
 * kLogin to 2100 through Misbehave, which decides whether and how a request is answered. What gets
 * through goes to Serve, which leaves most answers to the device's defaults and then starts
 * endless pushes on the link that the request came by.
 */
#include "sdk/stress/fickle_device.h"

#include <cstring>

#include "sdk/stress/dice.h"
#include "simulator/media.h"
#include "simulator/protocol.h"

namespace dvrlink::test {
namespace {

using namespace protocol;

constexpr uint16_t kFaceData = 1415;
constexpr uint16_t kDeviceAudio = 1433;
constexpr uint16_t kAlarm = 1504;
constexpr uint16_t kAlarmData = 1510;
constexpr uint16_t kUpgradeProgress = 1524;
constexpr uint16_t kSnapshot = 1560;
constexpr uint16_t kHighestCommand = 2100;
constexpr uint32_t kRefusals[] = {107, 109, 513};
constexpr int kRecordingsPerCamera = 3;
// Multiplied by the body size to get a byte rate: a body of 320 bytes is streamed at 64000 bytes a
// second.
constexpr size_t kPushesPerSecond = 200;
constexpr size_t kBytesPerSecond = 1 << 20;

Bytes Video(size_t pictures) {
    return EncodeUnits(std::vector(pictures, MediaUnit{.payload = PatternBytes(3000)}));
}

Recording MakeRecording(uint32_t camera, int minute) {
    return {.camera = camera,
            .name = "recording " + std::to_string(minute),
            .start = MakeTime(2024, 5, 6, 7, minute, 0),
            .end = MakeTime(2024, 5, 6, 7, minute, 59),
            .data = Video(20)};
}

// The frame size equals the body size, so each turn of the loop sends the body as one whole frame.
// The stream shares ownership of its copy, so the caller's body may be a temporary.
void PushOverAndOver(Link& link, uint16_t command, const Bytes& body) {
    link.Streams().Start({.command = command,
                          .data = std::make_shared<Bytes>(body),
                          .frameSize = body.size(),
                          .bytesPerSecond = body.size() * kPushesPerSecond,
                          .loops = true});
}

// Cameras 0 to 3 get their picture in a single reply. From camera 4 on it comes as two replies of
// 5000 bytes, and an empty one ends the series.
void SendPictures(const Request& request) {
    request.ReplyRaw(PatternBytes(5000));
    if (request.SubCamera() >= FickleDevice::kCameras) {
        request.ReplyRaw(PatternBytes(5000));
        request.ReplyRaw({});
    }
}

}  // namespace

FickleDevice::FickleDevice(bool legacy)
    : device_({.legacy = legacy, .firstChannels = kCameras, .recordRequests = false}) {
    device_.SetLiveClip(Video(10), kBytesPerSecond);
    for (uint32_t camera = 0; camera < kCameras; ++camera) {
        for (int minute = 0; minute < kRecordingsPerCamera; ++minute) {
            device_.AddRecording(MakeRecording(camera, minute));
        }
    }
    for (uint16_t command = kLogin; command <= kHighestCommand; ++command) {
        // The handler holds this, so the object must stay where it was built: a copied or moved
        // one would still call into the old place.
        device_.On(command, [this](const Request& request) { Misbehave(request); });
    }
}

RecordFileInfo FickleDevice::FirstRecording(uint32_t camera) {
    RecordFileInfo record{};
    // The file info is the head of an encoded recording, so this one equals what the search lists
    // for the camera's minute 0.
    std::memcpy(&record, MakeRecording(camera, 0).Encode().data(), sizeof record);
    return record;
}

FileSearchCond FickleDevice::AllRecordings(uint32_t camera) {
    return {.channel = camera, .start = {2024, 5, 6, 0, 0, 0}, .end = {2024, 5, 7, 0, 0, 0}};
}

void FickleDevice::Misbehave(const Request& request) {
    // A logout waits out the two seconds of a playback's stop, so that one is ignored only seldom.
    const bool stopsPlayback = request.command == kPlaybackControl && request.Word(0) == kPlaybackStop;
    if (OneIn(stopsPlayback ? 1000 : 100)) {
        return;
    }
    // A delay does not settle the outcome: the request may still be refused, served or hung up on
    // afterwards.
    if (OneIn(100)) {
        Dawdle(100);
    }
    if (OneIn(50)) {
        request.ReplyStatus(kRefusals[Roll(std::size(kRefusals))]);
        return;
    }
    const bool hangsUp = OneIn(150);
    // The second roll happens only when hanging up. Half of those hang-ups come after a full
    // answer and half instead of one.
    if (!hangsUp || OneIn(2)) {
        Serve(request);
    }
    if (hangsUp) {
        request.link->Close();
    }
}

void FickleDevice::Serve(const Request& request) {
    Link& link = *request.link;
    if (request.command == kSnapshot) {
        return SendPictures(request);
    }
    // Called directly because it chooses by command and not through the handlers set with On,
    // which would lead back to Misbehave. The pushes below start only after the answer was sent.
    device_.AnswerByDefault(request);
    if (request.command == kLogin) {
        PushOverAndOver(link, OneIn(2) ? kAlarm : kAlarmData, EncodeReply({}));
        PushOverAndOver(link, kUpgradeProgress, EncodeReply({.status = 37}));
    } else if (request.command == kTalkBind) {
        PushOverAndOver(link, kDeviceAudio, PatternBytes(320));
    } else if (request.command == kLiveBind && request.Word(kLiveStreamKindWord) == kFaceStreamKind) {
        PushOverAndOver(link, kFaceData, EncodeUnit({.tag = MediaTag::kStillPicture, .payload = Bytes(900)}));
    }
}

}  // namespace dvrlink::test

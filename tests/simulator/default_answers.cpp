/*
 * Answers requests the way a well-behaved device would, chosen by command in AnswerByDefault.
 * Logins, device information and file searches are answered on the link that asked, while live and
 * playback control also steer streams on a separate link, found by session and role. Recordings
 * are passed around as shared pointers, so they are looked up under the mutex and used after it is
 * released.
 */
#include <algorithm>

#include "simulator/protocol.h"
#include "simulator/simulated_device.h"

namespace dvrlink::test {
namespace {

using namespace protocol;

constexpr size_t kFilesPerPage = 64;
// After the count of 4 bytes this leaves 11776, which is 184 for each of 64 records.
constexpr size_t kFilePageSize = 11780;
constexpr size_t kDeviceInfoSize = 396;

// Offsets in the payloads of a file search and of a playback request.
constexpr size_t kSearchStart = 64;
constexpr size_t kSearchEnd = 96;
// The name field runs up to the start time, so it has 116 - 8 = 108 bytes.
constexpr size_t kPlaybackName = 8;
constexpr size_t kPlaybackStartTime = 116;
constexpr size_t kPlaybackEndTime = 148;

// The fields up to the third number take 300 bytes. Padding to 332 puts the last text at its
// place, and its 64 bytes end at 396, the full size.
Bytes DeviceInformation(const DeviceOptions& options) {
    ByteWriter writer;
    writer.Text(options.version, 64).Text("Simulated hardware", 64).Text("Simulated firmware", 64).Zeros(32);
    writer.Text("SIM-0001", 64).U32(options.firstChannels).U32(0).U32(options.firstChannels);
    return writer.PadTo(332).Text("Simulated recorder", 64).PadTo(kDeviceInfoSize).Take();
}

}  // namespace

void SimulatedDevice::AnswerByDefault(const Request& request) {
    switch (request.command) {
    case kLogin:
        return AnswerLogin(request, kWireSuccess);
    case kDeviceInfo:
        // Any other sub-type gets a success with an empty body.
        request.Reply(request.SubType() == 0 ? DeviceInformation(options_) : Bytes());
        return;
    case kFindFiles:
    case kCountFiles:
        return AnswerSearch(request);
    case kLiveControl:
        return SteerLive(request);
    case kPlaybackControl:
        return SteerPlayback(request);
    // Audio from the host gets no answer at all.
    case kTalkAudio:
        return;
    default:
        // Of an upgrade file's pieces only the one with the end flag is answered with
        // kUpgradeDone. The others, and commands without a case of their own, get plain success.
        request.ReplyStatus(request.IsFilePiece() && request.endFlag != 0 ? kUpgradeDone : kWireSuccess);
    }
}

void SimulatedDevice::AnswerLogin(const Request& request, uint32_t status) const {
    // The reply tells the host its session number, by which its live and playback links are later
    // found.
    WireFrame reply = request.ReplyFrame(Words({options_.firstChannels, 0, status, options_.deviceWord,
                                                request.link->Session(), options_.secondChannels}));
    reply.mark1 = options_.legacy ? 0 : 1;
    request.link->Send(reply, request.pieceSize);
}

void SimulatedDevice::AnswerSearch(const Request& request) const {
    const Bytes condition = request.Payload();
    auto found =
        FindRecordings(request.Word(0), ReadTime(condition, kSearchStart), ReadTime(condition, kSearchEnd));
    // A count travels in the reply's head with an empty body and is not cut to a page: with 70
    // matches it says 70, while a search lists 64 and gives 64 as its first word.
    if (request.command == kCountFiles) {
        request.Reply({}, kWireSuccess, static_cast<uint32_t>(found.size()));
        return;
    }
    found.resize(std::min(found.size(), kFilesPerPage));
    ByteWriter page;
    page.U32(static_cast<uint32_t>(found.size()));
    for (const RecordingPtr& recording : found) {
        page.Raw(recording->Encode());
    }
    // A page has the same size however few records it holds, even none.
    request.Reply(page.PadTo(kFilePageSize).Take());
}

void SimulatedDevice::SteerLive(const Request& request) const {
    // The answer goes out before the link is looked up, so a host without a live link is still
    // told of success, and simply no stream starts.
    request.Reply();
    const LinkPtr link = FindLink(request.session, Role::kLive, request.SubCamera());
    if (!link || request.Word(kLiveStreamKindWord) == kFaceStreamKind) {
        return;
    }
    const auto camera = static_cast<uint8_t>(request.SubCamera());
    switch (const uint32_t operation = request.Word(0)) {
    case kLiveStart:
        // The lock lasts for the whole if statement, so the clip cannot be replaced while it is
        // copied. Without a clip nothing is started.
        if (const std::lock_guard lock(mutex_); liveClip_.data) {
            // A copy, because the camera is set for this stream only and the clip serves all
            // cameras.
            Stream stream = liveClip_;
            stream.camera = camera;
            link->Streams().Start(stream);
        }
        break;
    case kLiveStop:
        link->Streams().Stop(kLiveData, camera);
        break;
    case kLivePause:
    case kLiveResume:
        link->Streams().SetPaused(camera, operation == kLivePause);
        break;
    }
}

void SimulatedDevice::SteerPlayback(const Request& request) const {
    // Looked up before the reply, which carries the recording's size in KB, or 0 if there is none.
    const RecordingPtr recording = RequestedRecording(request);
    request.Reply({}, kWireSuccess, recording ? recording->ListedKb() : 0);
    const LinkPtr link = FindLink(request.session, Role::kPlayback);
    if (!link) {
        return;
    }
    const uint32_t operation = request.Word(0);
    // Downloads and playbacks run under different data commands, so stopping one leaves the other
    // going. Start and stop must arrive at the same command, or the stop would miss its stream.
    const uint16_t command =
        operation == kDownloadStart || operation == kDownloadStop ? kDownloadData : kPlaybackData;
    switch (operation) {
    case kPlaybackStart:
    case kDownloadStart:
        if (recording) {
            // The pointer leads to the data but shares ownership of the whole recording. A
            // recording joined for this request has no other owner once this function returns.
            link->Streams().Start({.command = command,
                                   .camera = request.camera,
                                   .data = std::shared_ptr<const Bytes>(recording, &recording->data),
                                   .frameSize = options_.streamFrameSize});
        }
        break;
    case kPlaybackStop:
    case kDownloadStop:
        link->Streams().Stop(command, request.camera);
        break;
    case kPlaybackSeek:
        if (recording) {
            // For a seek, the start time field holds the moment to jump to.
            const DeviceTime target = ReadTime(request.Payload(), kPlaybackStartTime);
            link->Streams().Seek(command, request.camera, recording->PositionAt(target));
        }
        break;
    case kPlaybackPause:
    case kPlaybackResume:
        link->Streams().SetPaused(request.camera, operation == kPlaybackPause);
        break;
    }
}

std::vector<SimulatedDevice::RecordingPtr> SimulatedDevice::FindRecordings(uint32_t camera, DeviceTime from,
                                                                           DeviceTime to) const {
    const std::lock_guard lock(mutex_);
    std::vector<RecordingPtr> found;
    // Copying keeps the order of recordings_, on which the joining in RequestedRecording relies.
    std::ranges::copy_if(recordings_, std::back_inserter(found),
                         [&](const RecordingPtr& recording) { return recording->Matches(camera, from, to); });
    return found;
}

// First looks for the exact name among all recordings of the camera. If none has it, the request
// counts as one by time: the recordings that match its start and end are joined into a new one.
// The result is null when there are none.
SimulatedDevice::RecordingPtr SimulatedDevice::RequestedRecording(const Request& request) const {
    const Bytes record = request.Payload();
    const std::string name = ReadText(record, kPlaybackName, kPlaybackStartTime - kPlaybackName);
    for (const RecordingPtr& recording :
         FindRecordings(request.camera, DeviceTime::min(), DeviceTime::max())) {
        if (recording->name == name) {
            return recording;
        }
    }
    Recording joined{.start = ReadTime(record, kPlaybackStartTime),
                     .end = ReadTime(record, kPlaybackEndTime)};
    const auto parts = FindRecordings(request.camera, joined.start, joined.end);
    for (const RecordingPtr& part : parts) {
        // Parts are added whole, so the data may reach beyond the times asked for.
        joined.data.insert(joined.data.end(), part->data.begin(), part->data.end());
    }
    return parts.empty() ? nullptr : std::make_shared<Recording>(std::move(joined));
}

}  // namespace dvrlink::test

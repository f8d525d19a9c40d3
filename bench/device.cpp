/*
 * Sets up a simulated device that serves three loads: paced live clips, floods and downloads. Live
 * requests for anything but a flood go to the device's default answer, which works with the clip
 * set at the start. The same second of video feeds the paced streams and, repeated, the downloads,
 * so a reader can rebuild it to check what arrived.
 */
#include "bench/device.h"

#include "bench/flood.h"
#include "simulator/media.h"
#include "simulator/protocol.h"
#include "simulator/simulated_device.h"

namespace dvrlink::bench {
namespace {

using namespace test;
using namespace test::protocol;

void SteerLive(SimulatedDevice& device, const Request& request) {
    if (request.Word(kLiveStreamKindWord) != kFloodStream) {
        return device.AnswerByDefault(request);
    }
    // A flood's start request gets only this reply; the data waits for the resume.
    request.Reply();
    if (request.Word(0) == kLiveResume) {
        const auto camera = static_cast<uint8_t>(request.SubCamera());
        // A flood lasts for more than a second, so it runs on its own thread and the handler can
        // return to serve other cameras. The thread takes its own copies of the link and camera
        // because it outlives the request.
        std::thread([link = device.LiveLink(camera, request.session), camera] {
            SendFlood(*link, camera);
        }).detach();
    }
}

// Framed once and sent in large pieces, so that the device is faster than any reader.
void SendDownload(Link& link, size_t frameSize) {
    const Bytes second = SecondOfVideo();
    ByteWriter writer;
    for (size_t offset = 0; offset < second.size(); offset += frameSize) {
        writer.Raw(
            EncodeFrame({.session = link.Session(),
                         .command = kDownloadData,
                         .body = ReadBytes(second, offset, std::min(frameSize, second.size() - offset))}));
    }
    const Bytes frames = writer.Take();
    for (size_t count = 0; count < kDownloadSeconds; ++count) {
        link.SendRaw(frames);
    }
    // The closing frame has no body, which is what stops the bare reader's download loop.
    link.Send({.endFlag = 1, .command = kDownloadData});
}

}  // namespace

Bytes SecondOfVideo() {
    // Each picture gets 500,000 / 25 = 20,000 bytes including its unit header, so the second adds
    // up to exactly the size that the download checks expect.
    const size_t payloadSize = kPacedBytesPerSecond / kPicturesPerSecond - EncodeUnit({}).size();
    std::vector<MediaUnit> pictures;
    for (uint32_t index = 0; index < kPicturesPerSecond; ++index) {
        pictures.push_back({.tag = index == 0 ? MediaTag::kKeyFrame : MediaTag::kPredicted,
                            .framesPerSecond = kPicturesPerSecond,
                            .payload = PatternBytes(payloadSize, index)});
    }
    return EncodeUnits(pictures);
}

void ServeDevice(const ServerProcess::Announce& announce) {
    SimulatedDevice device({.firstChannels = kCameras, .recordRequests = false});
    device.SetLiveClip(SecondOfVideo(), kPacedBytesPerSecond);
    device.Answer(kReadConfig, Bytes(kConfigRecordSize));
    device.On(kLiveControl, [&](const Request& request) { SteerLive(device, request); });
    device.On(kPlaybackControl, [&](const Request& request) {
        request.Reply();
        if (request.Word(0) == kDownloadStart) {
            SendDownload(*device.PlaybackLink(request.session), device.Options().streamFrameSize);
        }
    });
    // Announced only after every handler is in place. The call blocks until the server is to end,
    // which keeps the device alive for the handlers that refer to it.
    announce(device.Port());
}

}  // namespace dvrlink::bench

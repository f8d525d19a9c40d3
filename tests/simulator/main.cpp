// The simulated device as a program: dvrlink_simulator [PORT]
// It prints its loopback port, accepts any user and password, and runs until its input ends.

#include <ctime>
#include <iostream>
#include <limits>

#include "simulator/clip.h"
#include "simulator/simulated_device.h"

namespace dvrlink::test {
namespace {

constexpr int kRecordingsPerCamera = 3;
constexpr size_t kClipsPerRecording = 10;

// Reads the machine's local wall clock and stores its fields as if they were UTC, so the device's
// times carry no zone. `tm_year` counts from 1900 and `tm_mon` from 0, hence the two corrections.
DeviceTime LocalNow() {
    const std::time_t now = std::time(nullptr);
    // `std::localtime` returns a pointer to storage that a later call may overwrite, so the value
    // is copied at once.
    const std::tm local = *std::localtime(&now);
    return MakeTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec);
}

Recording RecordedClip(uint32_t camera, int hoursAgo, MediaCodec codec) {
    const Bytes clip = ClipStream(codec);
    ByteWriter data;
    for (size_t count = 0; count < kClipsPerRecording; ++count) {
        data.Raw(clip);
    }
    // Cut to the full hour before going back: at 14:25, one hour ago gives a start of 13:00.
    const DeviceTime start =
        std::chrono::floor<std::chrono::hours>(LocalNow()) - std::chrono::hours(hoursAgo);
    return {
        .camera = camera,
        .name = "camera" + std::to_string(camera) + "-" + std::to_string(start.time_since_epoch().count()),
        .start = start,
        .end = start + std::chrono::seconds(kClipsPerRecording * kClipSeconds),
        .data = data.Take()};
}

void Serve(uint16_t port) {
    // This program never looks at the recorded requests, and keeping them would use more memory
    // the longer it runs.
    SimulatedDevice device({.port = port, .recordRequests = false});
    const Bytes live = ClipStream(MediaCodec::kH264);
    // Size divided by duration sends the clip at the speed it plays.
    device.SetLiveClip(live, live.size() / kClipSeconds);
    for (uint32_t camera = 0; camera < device.Options().firstChannels; ++camera) {
        const MediaCodec codec = camera % 2 == 0 ? MediaCodec::kH264 : MediaCodec::kH265;
        // Counting down adds the oldest recording first, and searches list them in that order.
        for (int hoursAgo = kRecordingsPerCamera; hoursAgo > 0; --hoursAgo) {
            device.AddRecording(RecordedClip(camera, hoursAgo, codec));
        }
    }
    std::cout << device.Port() << std::endl;
    // With the largest count there is no limit, so this blocks until the end of input.
    std::cin.ignore(std::numeric_limits<std::streamsize>::max());
}

}  // namespace
}  // namespace dvrlink::test

int main(int argc, char** argv) {
    try {
        dvrlink::test::Serve(static_cast<uint16_t>(argc > 1 ? std::stoi(argv[1]) : 0));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "dvrlink_simulator: " << error.what() << '\n';
        return 1;
    }
}

/*
 * Compares the processor use of the bare reader and of the library while all cameras stream at a
 * fixed pace. Both sides open their streams first and then share WatchCpu, which counts the bytes
 * that arrive during a fixed window. The figures are reported without a target, but a reader that
 * falls behind ends the run.
 */
#include <atomic>
#include <thread>

#include "bench/bare_client.h"
#include "bench/device.h"
#include "bench/measures.h"
#include "bench/session.h"

namespace dvrlink::bench {
namespace {

using ByteCounter = std::atomic<uint64_t>;

constexpr std::chrono::seconds kWatchTime{5};
// A window's ends cut through pictures, and frames come without their unit headers.
constexpr double kLeastShareReceived = 0.97;

/// The processor use while the streams run, provided that the reader keeps up with them.
double WatchCpu(const ByteCounter& received) {
    const uint64_t before = received;
    const Stopwatch stopwatch;
    std::this_thread::sleep_for(kWatchTime);
    // Uses the measured time because a sleep can overrun. For exactly 5 seconds it is 64 * 500,000
    // * 5 = 160,000,000 bytes, of which 155,200,000 must arrive.
    const double sent = kCameras * kPacedBytesPerSecond * stopwatch.Seconds();
    Require(static_cast<double>(received - before) >= kLeastShareReceived * sent,
            "paced streams fell behind");
    return stopwatch.CpuPercent();
}

double BareCpu(uint16_t port) {
    ByteCounter received = 0;
    BareSession session(port);
    // Declared last and so destroyed first: each thread is asked to stop and joined while the
    // counter still exists. A reader notices the request only after its current ReadBody returns.
    std::vector<std::jthread> readers;
    for (uint32_t camera = 0; camera < kCameras; ++camera) {
        // OpenLive runs here, on the calling thread, so the shared command connection is used by
        // one thread only.
        readers.emplace_back(
            [&received, connection = session.OpenLive(camera, kPacedStream)](const std::stop_token& stop) {
                while (!stop.stop_requested()) {
                    received += connection->ReadBody().size();
                }
            });
    }
    return WatchCpu(received);
}

int32_t OnFrame(DvrHandle, const FrameInfo* frame, void* received) {
    *static_cast<ByteCounter*>(received) += frame->firstLength;
    return 1;
}

double LibraryCpu(uint16_t port) {
    // Outlives the session, whose callbacks add to it.
    ByteCounter received = 0;
    const Session session(port);
    for (uint32_t camera = 0; camera < kCameras; ++camera) {
        Require(NET_SDK_SetRealDataCallBack_EX(session.OpenLive(camera, kPacedStream), OnFrame, &received),
                "a callback was refused");
    }
    return WatchCpu(received);
}

}  // namespace

void MeasurePacedStreams(uint16_t port, Report& report) {
    report.Section("64 live streams of 4 Mbit/s, processor use");
    report.Figure("bare reader", BareCpu(port), "% of a core");
    report.Figure("library, frame callbacks", LibraryCpu(port), "% of a core");
}

}  // namespace dvrlink::bench

/*
 * Measures how fast floods can be read on 16 and then 64 streams at once, by the bare reader and
 * by the library. Every stream is opened and given its checker first; the resume requests then
 * start the floods, and the clock runs from just before the first resume until every checker has
 * seen its last frame. The library also makes one run that compares every byte, which is reported
 * but kept out of the ratio.
 */
#include <deque>
#include <thread>

#include "bench/bare_client.h"
#include "bench/device.h"
#include "bench/flood.h"
#include "bench/measures.h"
#include "bench/session.h"

namespace dvrlink::bench {
namespace {

using Depth = FloodChecker::Depth;

constexpr int kRounds = 5;

/// One flood on each of the first cameras.
class Floods {
public:
    // A FloodChecker holds an atomic and can't be moved. A deque grows without relocating its
    // elements, so the references and pointers handed out stay valid.
    Floods(uint32_t streams, Depth depth) {
        while (checkers_.size() < streams) {
            checkers_.emplace_back(depth);
        }
    }

    FloodChecker& operator[](uint32_t camera) { return checkers_[camera]; }

    /// Starts them all, waits for their ends, and returns GB/s.
    template <typename Start>
    double Run(Start start) {
        const Stopwatch stopwatch;
        for (uint32_t camera = 0; camera < checkers_.size(); ++camera) {
            start(camera);
        }
        uint64_t bytes = 0;
        // The order of waiting doesn't matter, since the time is read only after the slowest
        // stream has ended. With 3,000,000,000 bytes in 1.5 seconds the result is 2 GB/s.
        for (const FloodChecker& checker : checkers_) {
            Require(test::Eventually([&] { return checker.Ended(); }), "the end of a live stream was lost");
            bytes += checker.ByteCount();
        }
        return static_cast<double>(bytes) / 1e9 / stopwatch.Seconds();
    }

private:
    std::deque<FloodChecker> checkers_;
};

double BareRate(uint16_t port, uint32_t streams) {
    Floods floods(streams, Depth::kStamps);
    BareSession session(port);
    // Joined before the session and the checkers are destroyed, as it is declared after them.
    std::vector<std::jthread> readers;
    for (uint32_t camera = 0; camera < streams; ++camera) {
        readers.emplace_back(
            [&checker = floods[camera], connection = session.OpenLive(camera, kFloodStream)] {
                // The loop leaves after the frame that carries the last-frame bit, so it never
                // waits for data beyond the flood.
                while (!checker.Ended()) {
                    checker.Take(connection->ReadBody());
                }
            });
    }
    return floods.Run([&](uint32_t camera) { session.Resume(camera, kFloodStream); });
}

int32_t OnRawData(DvrHandle, uint32_t, const uint8_t* data, uint32_t length, void* checker) {
    static_cast<FloodChecker*>(checker)->Take({data, length});
    return 1;
}

double LibraryRate(uint16_t port, uint32_t streams, Depth depth) {
    // Declared before the session so that the checkers outlive it; the callbacks hold pointers to
    // them.
    Floods floods(streams, depth);
    const Session session(port);
    std::vector<DvrHandle> views;
    for (uint32_t camera = 0; camera < streams; ++camera) {
        views.push_back(session.OpenLive(camera, kFloodStream));
        // Set before any resume, because the checker expects the very first frame to be number 0.
        Require(NET_SDK_SetRealDataCallBack(views.back(), OnRawData, &floods[camera]),
                "a callback was refused");
    }
    // Passing 0 resumes the view, and the resume request is what makes the device begin the flood.
    return floods.Run(
        [&](uint32_t camera) { Require(NET_SDK_PauseRealPlay(views[camera], 0), "a resume was refused"); });
}

}  // namespace

void MeasureRawLive(uint16_t port, Report& report) {
    for (const uint32_t streams : {16, 64}) {
        report.Section("Raw live data in 8 KB frames, " + std::to_string(streams) + " streams, none lost");
        const double checkedRate = LibraryRate(port, streams, Depth::kEveryByte);
        std::vector<double> bare;
        std::vector<double> library;
        for (int round = 0; round < kRounds; ++round) {
            bare.push_back(BareRate(port, streams));
            library.push_back(LibraryRate(port, streams, Depth::kStamps));
        }
        report.Figure("bare reader", Median(bare), "GB/s");
        report.Figure("library", Median(library), "GB/s");
        report.Figure("library, every byte compared", checkedRate, "GB/s");
        // A library median of 2 GB/s against 4 for the bare reader gives 0.5 and meets the target.
        report.AtLeast("library / bare", Median(library) / Median(bare), "", 0.4);
    }
}

}  // namespace dvrlink::bench

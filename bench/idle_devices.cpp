/*
 * Measures what 500 logged-in sessions cost while nothing is asked of them. Memory and threads are
 * compared with readings taken before the first login, and processor time is counted only from the
 * end of the last login. A read on every session afterwards shows that the figures describe live
 * ones.
 */
#include <list>
#include <thread>

#include "bench/measures.h"
#include "bench/process.h"
#include "bench/session.h"
#include "support/process_counts.h"

namespace dvrlink::bench {
namespace {

constexpr size_t kDevices = 500;
// Every login pauses for a moment, so several threads share them.
constexpr size_t kLoginThreads = 10;
// One whole round of heartbeats, with its margin.
constexpr std::chrono::seconds kIdleTime{16};

std::list<Session> LogInAll(uint16_t port) {
    std::vector<std::list<Session>> shares(kLoginThreads);
    std::vector<std::jthread> threads;
    for (auto& share : shares) {
        threads.emplace_back([&share, port] {
            // Each of the 10 threads fills its own list with 50 sessions, so the lists need no
            // lock.
            while (share.size() < kDevices / kLoginThreads) {
                share.emplace_back(port);
            }
        });
    }
    // Joins the threads. The lists are complete only after this, and the helpers no longer count
    // as added threads.
    threads.clear();
    std::list<Session> sessions;
    for (auto& share : shares) {
        // Splicing relinks the list nodes, so no Session is copied or moved.
        sessions.splice(sessions.end(), share);
    }
    return sessions;
}

double Growth(size_t before, size_t after) {
    // Converted before subtracting, since an unsigned difference would wrap if the value had
    // shrunk.
    return static_cast<double>(after) - static_cast<double>(before);
}

}  // namespace

void MeasureIdleDevices(uint16_t port, Report& report) {
    report.Section(std::to_string(kDevices) + " idle logged-in devices");
    const size_t residentBefore = ResidentBytes();
    const size_t threadsBefore = test::ThreadCount();
    const std::list<Session> sessions = LogInAll(port);

    const Stopwatch stopwatch;
    std::this_thread::sleep_for(kIdleTime);
    const double cpuPercent = stopwatch.CpuPercent();
    const double residentKb = Growth(residentBefore, ResidentBytes()) / 1024;
    const double threads = Growth(threadsBefore, test::ThreadCount());

    // The figures count only if every session is still alive.
    for (const Session& session : sessions) {
        session.ReadSmallConfig();
    }
    report.AtMost("processor", cpuPercent, "% of a core", 5);
    report.AtMost("resident memory", residentKb / kDevices, "KB each", 256);
    report.AtMost("threads added", threads, "", 0);
}

}  // namespace dvrlink::bench

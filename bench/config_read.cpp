/*
 * Times one small configuration read through the library against the same request sent over a bare
 * connection. Both log in before any timing and then alternate in rounds of 500 reads. The medians
 * are taken over all 10,000 samples of each side, and their ratio is held to a target.
 */
#include "bench/bare_client.h"
#include "bench/device.h"
#include "bench/measures.h"
#include "bench/session.h"
#include "simulator/protocol.h"

namespace dvrlink::bench {
namespace {

constexpr int kRounds = 20;
constexpr int kReadsPerRound = 500;

template <typename Read>
void TimeRound(std::vector<double>& microseconds, Read read) {
    for (int count = 0; count < kReadsPerRound; ++count) {
        // Not a Stopwatch: its reading of the processor time would be timed too.
        const auto start = std::chrono::steady_clock::now();
        read();
        const std::chrono::duration<double, std::micro> taken = std::chrono::steady_clock::now() - start;
        microseconds.push_back(taken.count());
    }
}

}  // namespace

void MeasureConfigRead(uint16_t port, Report& report) {
    report.Section("A small configuration read, median");
    BareSession bareSession(port);
    // Encoded once, so the bare figure holds only the sending, the wait and the cutting of the
    // reply.
    const test::Bytes request = bareSession.EncodeRequest(test::protocol::kReadConfig, 0);
    const Session session(port);

    std::vector<double> bare;
    std::vector<double> library;
    for (int round = 0; round < kRounds; ++round) {
        TimeRound(bare, [&] {
            bareSession.Commands().Send(request);
            // The body has to exceed the 144 bytes of the record, so an empty body from an ended
            // connection fails here.
            Require(bareSession.Commands().ReadBody().size() > kConfigRecordSize, "a bare read failed");
        });
        TimeRound(library, [&] { session.ReadSmallConfig(); });
    }
    report.Figure("bare round trip", Median(bare), "us");
    report.Figure("library", Median(library), "us");
    report.AtMost("library / bare", Median(library) / Median(bare), "", 6);
}

}  // namespace dvrlink::bench

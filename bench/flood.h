#pragma once

#include <atomic>
#include <cstdint>

#include "simulator/link.h"

// A flood is live data sent as fast as it is read. Every frame carries its number at both ends of its body,
// and the last one says so, which lets a reader prove that nothing was lost.
namespace dvrlink::bench {

constexpr size_t kFloodFrameSize = 8192;

/// Sends for a fixed time, so that all streams of a run end together.
void SendFlood(test::Link& link, uint8_t camera);

/// Checks one stream. One thread at a time enters; aligned so that streams share no cache line.
class alignas(64) FloodChecker {
public:
    enum class Depth {
        kStamps,  // for timed runs: reading every byte would slow both readers and flatter the ratio
        kEveryByte,
    };

    explicit FloodChecker(Depth depth) : depth_(depth) {}

    void Take(test::ByteView body);
    bool Ended() const { return ended_; }
    /// To be read once it has ended.
    uint64_t ByteCount() const { return frames_ * kFloodFrameSize; }

private:
    const Depth depth_;
    uint64_t frames_ = 0;
    std::atomic<bool> ended_ = false;
};

}  // namespace dvrlink::bench

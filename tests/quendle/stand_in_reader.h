#pragma once

#include <cstdint>

namespace dvrlink::test {

/// How the frame reader of reader_tests behaves. That reader takes the place of the bundled one there: it
/// reads a stream in which every block is one whole H.264 key frame, and answers as a test tells it.
struct StandInBehaviour {
    int32_t inputAnswer = 0;      // what QuendleInput answers for each block, which it takes all the same
    bool refusesReaders = false;  // whether QuendleCreate gives no reader
};

/// Sets the behaviour for the readers made and the blocks given while it lives; one at a time.
class ScopedStandIn {
public:
    explicit ScopedStandIn(StandInBehaviour behaviour);
    ScopedStandIn(const ScopedStandIn&) = delete;
    ScopedStandIn& operator=(const ScopedStandIn&) = delete;
    ~ScopedStandIn();
};

}  // namespace dvrlink::test

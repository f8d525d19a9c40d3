#pragma once

#include <cstdio>
#include <cstdlib>

namespace dvrlink::test {

/// Ends the run as a crash, so that the fuzzer keeps the input.
inline void Require(bool holds, const char* invariant) {
    if (!holds) {
        std::fprintf(stderr, "Broken invariant: %s\n", invariant);
        std::abort();
    }
}

}  // namespace dvrlink::test

#pragma once

#include <gtest/gtest.h>

#include "foundation/net/engine.h"

namespace dvrlink::test {

/// The engine, running for a scope.
struct ScopedEngine {
    ScopedEngine() { EXPECT_TRUE(StartIOCPEngine()); }
    ~ScopedEngine() { StopIOCPEngine(); }
};

}  // namespace dvrlink::test

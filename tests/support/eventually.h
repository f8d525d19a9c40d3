#pragma once

#include <chrono>
#include <thread>

namespace dvrlink::test {

using Milliseconds = std::chrono::milliseconds;

/// How long a test waits for something that should happen at once. Only a failing test waits it out.
constexpr Milliseconds kPatience{20000};

/// Polls until `condition` holds; false when it never did.
template <typename Condition>
[[nodiscard]] bool Eventually(Condition condition, Milliseconds timeout = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(Milliseconds(1));
    }
    return true;
}

}  // namespace dvrlink::test

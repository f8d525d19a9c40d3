#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <string>

#include "support/seam_gate.h"

namespace dvrlink::test {

/// Counts the calls of one host callback that have begun and that are under way. Each call reaches the seam
/// "host.callback", at which the test's gate may hold it.
class HostCalls {
public:
    void Enter() {
        ++begun_;
        ++running_;
        OSReachSeam("host.callback");
        --running_;
    }

    int Begun() const { return begun_; }
    int Running() const { return running_; }

private:
    std::atomic<int> begun_ = 0;
    std::atomic<int> running_ = 0;
};

/// A call on a thread of its own that overlaps what the gate holds. It notes `watch()` when the call returns.
/// The thread is let go and joined on destruction, so declare it after the gate.
class Overlap {
public:
    Overlap(SeamGate& gate, std::function<void()> call, std::function<int()> watch)
        : gate_(gate),
          result_(std::async(std::launch::async, [call = std::move(call), watch = std::move(watch)] {
              call();
              return watch();
          })) {}
    Overlap(const Overlap&) = delete;
    Overlap& operator=(const Overlap&) = delete;
    ~Overlap() {
        gate_.ReleaseAll();
        if (result_.valid()) {
            result_.wait();
        }
    }

    /// True once the call has returned, or has reached `seam`, where the library makes it wait.
    [[nodiscard]] bool Settle(const std::string& seam) {
        return Eventually([&] {
            return gate_.Reached(seam) > 0 || result_.wait_for(Milliseconds(0)) == std::future_status::ready;
        });
    }

    /// What `watch` gave when the call returned, once it has.
    int AtReturn() { return result_.get(); }

private:
    SeamGate& gate_;
    std::future<int> result_;
};

}  // namespace dvrlink::test

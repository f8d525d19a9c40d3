#pragma once

#include <gmock/gmock.h>

#include <tuple>
#include <vector>

#include "support/session_fixture.h"

namespace dvrlink::test {

constexpr uint32_t kAll = 0xFFFFFFFF;
constexpr uint32_t kNoWait = 0;
constexpr auto kPatienceMs = static_cast<uint32_t>(kPatience.count());

/// A request's command, and its sub-header's sub-type and channel.
using Target = std::tuple<uint16_t, uint32_t, uint32_t>;

struct ReadOutcome {
    int32_t result;
    uint32_t returned;
    Bytes record;
};

/// A simulated device with a login of its own. The login's request is not among those recorded.
class ConfigDevice : public SimulatedDevice {
public:
    explicit ConfigDevice(DeviceOptions options = {});
    ~ConfigDevice() { NET_SDK_Logout(login_); }

    DvrHandle Login() const { return login_; }
    /// A further login, which asks for the device's information.
    DvrHandle LogInAgain(DvrDeviceInfo* information) const;

    /// Reads into a buffer that is not zero beforehand.
    ReadOutcome Get(uint32_t id, uint32_t channel, uint32_t size, uint32_t wait = 1) const;
    int32_t Set(uint32_t id, uint32_t channel, ByteView data, uint32_t timeoutMs = kPatienceMs) const;

    /// The requests that came, without the heartbeats.
    std::vector<Request> Received() const;
    /// The one request that came since the last was taken.
    Request TakeRequest();
    std::vector<Target> Targets() const;

private:
    const DvrHandle login_ = LogIn(*this);
};

class ConfigFixture : public testing::Test {
private:
    ScopedLibrary library_;
};

/// A whole frame of a device's first session.
Bytes FrameOf(uint16_t command, uint32_t requestId, ByteView body);

/// Like PatternBytes, but a text that is the same in every code page and has no terminator.
Bytes Letters(size_t size, uint32_t seed = 0);

/// Names the first difference, which printing two large records would not.
testing::AssertionResult SameBytes(ByteView actual, ByteView expected);

}  // namespace dvrlink::test

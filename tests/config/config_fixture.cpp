#include "config/config_fixture.h"

#include <algorithm>

namespace dvrlink::test {

ConfigDevice::ConfigDevice(DeviceOptions options) : SimulatedDevice(std::move(options)) {
    ClearRequests();
}

DvrHandle ConfigDevice::LogInAgain(DvrDeviceInfo* information) const {
    return NET_SDK_Login(Address(), Port(), "admin", "secret", information, 0, nullptr, kPatienceMs, 0,
                         nullptr);
}

ReadOutcome ConfigDevice::Get(uint32_t id, uint32_t channel, uint32_t size, uint32_t wait) const {
    ReadOutcome read{.returned = 0xEEEEEEEE, .record = Bytes(size, 0xEE)};
    read.result = NET_SDK_GetDevConfig(login_, id, channel, read.record.data(), size, &read.returned, wait);
    return read;
}

int32_t ConfigDevice::Set(uint32_t id, uint32_t channel, ByteView data, uint32_t timeoutMs) const {
    return NET_SDK_SetDevConfig(login_, id, channel, data.data(), static_cast<uint32_t>(data.size()),
                                timeoutMs);
}

std::vector<Request> ConfigDevice::Received() const {
    constexpr uint16_t kHeartbeat = 1006;
    return Requests([](const Request& request) { return request.command != kHeartbeat; });
}

Request ConfigDevice::TakeRequest() {
    const std::vector<Request> requests = Received();
    ClearRequests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.at(0);
}

std::vector<Target> ConfigDevice::Targets() const {
    std::vector<Target> targets;
    for (const Request& request : Received()) {
        targets.emplace_back(request.command, request.SubType(), request.SubCamera());
    }
    return targets;
}

Bytes FrameOf(uint16_t command, uint32_t requestId, ByteView body) {
    ByteWriter frame;
    frame.U8(0xFF).Zeros(3).U32(SimulatedDevice::kFirstSession).U32(requestId).Zeros(2).U16(command);
    return frame.U32(static_cast<uint32_t>(body.size())).Raw(body).Take();
}

Bytes Letters(size_t size, uint32_t seed) {
    Bytes letters = PatternBytes(size, seed);
    for (uint8_t& letter : letters) {
        letter = static_cast<uint8_t>('!' + letter % ('~' - '!'));
    }
    return letters;
}

testing::AssertionResult SameBytes(ByteView actual, ByteView expected) {
    const auto difference = std::ranges::mismatch(actual, expected);
    if (difference.in1 == actual.end() && difference.in2 == expected.end()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << actual.size() << " bytes for " << expected.size() << " expected, which differ from offset "
           << difference.in1 - actual.begin();
}

}  // namespace dvrlink::test

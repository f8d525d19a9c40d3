#include <functional>
#include <future>
#include <string>
#include <vector>

#include "config/config_fixture.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

class ConfigWaits : public testing::Test {
protected:
    /// Starts all calls at once, so that their waits overlap, and returns each one's last error and time.
    std::vector<Timed<int32_t>> RunTogether(const std::vector<std::function<void()>>& calls,
                                            ConfigDevice& device) {
        const auto runAll = [&] {
            std::vector<std::future<Timed<int32_t>>> running;
            for (const auto& call : calls) {
                running.push_back(std::async(std::launch::async, [&call] {
                    const uint32_t begin = OSGetTickCount();
                    call();
                    return Timed<int32_t>{NET_SDK_GetLastError(), OSGetTickCount() - begin};
                }));
            }
            std::vector<Timed<int32_t>> outcomes;
            for (auto& outcome : running) {
                outcomes.push_back(outcome.get());
            }
            return outcomes;
        };
        return clock_.RunFast(runAll, [&] { return device.Received().size() >= calls.size(); }).result;
    }

private:
    TestClock clock_;
    ScopedLibrary library_;
};

TEST_F(ConfigWaits, RepliesThatNoDecoderTakesEndInTheTimeOut) {
    struct Case {
        uint32_t id, size, sent;
    };
    static constexpr Case kCases[] = {
        // Never decoded.
        {33, 40, 40},
        {122, 16, 16},
        {196, 4, 4},
        {40, 208, 208},
        {69, 1380, 1380},
        {98, 512, 512},
        {124, 36, 36},
        {211, 80, 80},
        {56, 8196, 8196},
        {63, 196, 196},
        // Of a length that the record does not have; the first is a current device's record.
        {25, 2004, 2004},
        {111, 1768, 1768},
        {36, 516, 515},
        {59, 268, 284},
        {59, 268, 134},
        {39, 524, 0},
        {10, 4692, 0},
        {135, 36, 40},
        {107, 8, 4},
        {45, 32, 31},
    };
    ConfigDevice device({.legacy = true});
    // The channel tells the device which case it is answering.
    for (const uint16_t command : std::initializer_list<uint16_t>{1010, 1042, 1052, 1360, 1450, 1452}) {
        device.On(command, [](const Request& request) {
            request.Reply(Bytes(kCases[ReadU32(request.body, 8)].sent));
        });
    }
    std::vector<std::function<void()>> calls;
    for (uint32_t i = 0; i < std::size(kCases); ++i) {
        calls.push_back([&device, i, test = kCases[i]] { device.Get(test.id, i, test.size); });
    }
    const auto outcomes = RunTogether(calls, device);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].result, -10005) << "id " << kCases[i].id;
        EXPECT_GE(outcomes[i].elapsedMs, 8000u) << "id " << kCases[i].id;
    }
}

TEST_F(ConfigWaits, ASilentDeviceIsGivenTheWaitOfEachCall) {
    ConfigDevice device;
    for (const uint16_t command : std::initializer_list<uint16_t>{1040, 1442, 1450, 1550, 2000, 2026}) {
        device.Ignore(command);
    }
    const DvrHandle login = device.Login();
    const DvrTime time{};
    const LogSearchCond condition{};
    DvrLogList log;
    DvrFaceLibList libraries;
    char* reply = nullptr;
    uint32_t length = 0;
    const std::pair<uint32_t, std::function<void()>> waits[] = {
        {12000, [&] { device.Set(43, 0, Bytes(8), 12000); }},
        {10000, [&] { device.Set(62, 0, Bytes(40), 1); }},
        {2000, [&] { device.Set(85, 0, Bytes(2184), 0xFFFFFFFF); }},
        {4000, [&] { device.Set(18, 0, Bytes(192), 1); }},
        {4000, [&] { NET_SDK_SetSystemDateTime(login, &time); }},
        {8000, [&] { NET_SDK_ClickKey(login, &time); }},
        {8000, [&] { NET_SDK_GetDevConfigEx(login, "/", nullptr, &reply, &length, 1); }},
        {10000, [&] { NET_SDK_FindDVRLog(login, &condition, &log, sizeof(log)); }},
        {5000, [&] { NET_SDK_GetFDLibBaseCfg(login, &libraries); }},
    };
    std::vector<std::function<void()>> calls;
    for (const auto& wait : waits) {
        calls.push_back(wait.second);
    }
    const auto outcomes = RunTogether(calls, device);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].result, -10005) << "call " << i;
        EXPECT_GE(outcomes[i].elapsedMs, waits[i].first) << "call " << i;
    }
}

}  // namespace
}  // namespace dvrlink::test

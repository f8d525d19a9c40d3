#include <dvrlink.h>
#include <gmock/gmock.h>

#include <cstring>

#include "sdk/lan/lan_device.h"
#include "support/session_fixture.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

TEST(LanSearch, AsksEveryTwoSecondsUntilItIsStopped) {
    RunInOwnNetwork([](TestNetwork& network) {
        const LanDevice device(network.AddLink(), {SearchAnswer(DeviceRecord(1))});
        TestClock clock;
        Collector<Bytes> records;
        const ScopedLibrary library;
        const uint32_t start = OSGetTickCount();
        EXPECT_EQ(NET_SDK_StartSearch(CollectRecord, &records, nullptr, kLanPort), 1);
        EXPECT_GE(clock.RunFast([&] { return records.WaitFor(4, Milliseconds(5000)).size(); }).result, 4U);
        EXPECT_GE(OSGetTickCount() - start, 6000U);

        NET_SDK_StopSearch();
        const size_t reported = records.Size();
        clock.Advance(10000);
        EXPECT_EQ(records.WaitFor(reported + 1, Milliseconds(50)).size(), reported);
        EXPECT_THAT(device.Requests().Items(), testing::Each(SearchRequest()));
    });
}

TEST(Ddns, GivesUpOnASilentServerAfterTenSeconds) {
    TestClock clock;
    const TcpListener server;
    DdnsQuery query{.port = server.Port()};
    std::strcpy(query.server, kLoopback);
    DdnsDeviceRecord record{};
    int32_t count = 0;
    const auto [result, elapsedMs] =
        clock.RunFast([&] { return NET_SDK_GetDDNSInfo(&query, &record, 1, &count); });
    EXPECT_EQ(result, 0);
    EXPECT_GE(elapsedMs, 10000U);
}

}  // namespace
}  // namespace dvrlink::test

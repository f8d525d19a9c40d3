#include <dvrlink.h>
#include <gtest/gtest.h>

#include "sdk/lan/lan_device.h"
#include "support/overlap.h"
#include "support/session_fixture.h"

// A continuous search and the calls that end it, each forced into the order that a search outlived.
namespace dvrlink::test {
namespace {

void OnRecord(const uint8_t*, void* user) {
    static_cast<HostCalls*>(user)->Enter();
}

// The first stop has taken the search and waits for its callback when the second comes.
TEST(LanSearch, ASecondStopWaitsForTheFirstAndSoForTheCallback) {
    RunInOwnNetwork([](TestNetwork& network) {
        const LanDevice device(network.AddLink(), {SearchAnswer(DeviceRecord(1))});
        HostCalls calls;
        const ScopedLibrary library;
        SeamGate gate;
        gate.Hold("host.callback");
        ASSERT_EQ(NET_SDK_StartSearch(OnRecord, &calls, nullptr, kLanPort), 1);
        ASSERT_TRUE(gate.WaitHeld("host.callback"));

        const Overlap first(
            gate, [] { NET_SDK_StopSearch(); }, [] { return 0; });
        ASSERT_TRUE(gate.WaitReached("lan.before_search_close"));
        Overlap second(
            gate, [] { NET_SDK_StopSearch(); }, [&] { return calls.Running(); });
        ASSERT_TRUE(second.Settle("lan.stop_awaits_another"));
        gate.Release("host.callback");
        EXPECT_EQ(second.AtReturn(), 0) << "the callback was running when the second stop returned";
    });
}

// The clean-up has closed the service but not yet stopped the engine when the search is asked for.
TEST(LanSearch, IsRefusedFromTheStartOfTheCleanUpUntilTheNextInit) {
    RunInOwnNetwork([](TestNetwork& network) {
        const LanDevice device(network.AddLink(), {SearchAnswer(DeviceRecord(1))});
        Collector<Bytes> records;
        NET_SDK_Init(nullptr, nullptr);
        {
            SeamGate gate;
            gate.Hold("manager.before_network_stop");
            const Overlap cleanUp(
                gate, [] { NET_SDK_Cleanup(); }, [] { return 0; });
            ASSERT_TRUE(gate.WaitHeld("manager.before_network_stop"));
            EXPECT_EQ(NET_SDK_StartSearch(CollectRecord, &records, nullptr, kLanPort), 0);
            EXPECT_EQ(NET_SDK_GetLastError(), -10007);
        }
        const ScopedLibrary library;
        ASSERT_EQ(NET_SDK_StartSearch(CollectRecord, &records, nullptr, kLanPort), 1);
        const auto found = records.WaitFor(1);
        ASSERT_FALSE(found.empty()) << "the search heard nothing";
        EXPECT_EQ(found[0], DeviceRecord(1));
        EXPECT_EQ(NET_SDK_StopSearch(), 1);
    });
}

}  // namespace
}  // namespace dvrlink::test

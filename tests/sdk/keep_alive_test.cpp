#include <algorithm>
#include <numeric>

#include "support/collector.h"
#include "support/session_fixture.h"
#include "support/sockets.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

TEST(KeepAlive, HeartbeatsHoldADeviceThatAnswersAndASilentOneIsLost) {
    TestClock clock;
    Collector<DvrHandle> lost;
    Collector<DvrHandle> alarms;
    SimulatedDevice device;
    const ScopedLibrary library([](DvrHandle login, char*, uint32_t,
                                   void* user) { static_cast<Collector<DvrHandle>*>(user)->Add(login); },
                                &lost);
    const DvrHandle login = LogIn(device);
    const Bytes heartbeat =
        ByteWriter().U32(0xFF).U32(SimulatedDevice::kFirstSession).PadTo(14).U16(1006).U32(0).Take();

    // The device answers with alarms, which show that they were received before time moves on.
    NET_SDK_SetDVRMessCallBack([](DvrHandle from, char*, uint32_t,
                                  void* user) { static_cast<Collector<DvrHandle>*>(user)->Add(from); },
                               &alarms);
    ASSERT_TRUE(NET_SDK_SetupAlarmChan(login));
    device.Ignore(1006);
    for (size_t beat = 0; beat < 5; ++beat) {
        clock.Advance(16000);
        const Request request = device.WaitFor(1006, beat);
        EXPECT_EQ(request.raw, heartbeat);
        request.link->Send({.command = 1504, .body = EncodeReply({})});
        ASSERT_EQ(alarms.WaitFor(beat + 1).size(), beat + 1);
    }
    EXPECT_EQ(lost.Size(), 0U);

    clock.Advance(46000);
    EXPECT_EQ(lost.WaitFor(1), std::vector{login});
}

// The host's sends fail as on a system short of memory, while what the device sends still comes in, and the
// device ignores the end of the host's sending. A device that goes on talking is never silent, so only the
// failed sends can tell that the connection is of no more use.
TEST(KeepAlive, AConnectionThatCanNoLongerSendIsGivenUpWithinSecondsAfterWhatCameBefore) {
    constexpr int32_t kLoss = -1;
    constexpr uint32_t kStepMs = 500;
    constexpr uint32_t kSteps = 20;
    for (const bool talking : {true, false}) {
        SCOPED_TRACE(talking ? "a device that goes on sending" : "a device that falls quiet");
        TestClock clock;
        Collector<int32_t> events;  // the numbers of the alarms, and the loss
        SimulatedDevice device({.ignoresTheHostsEnd = true});
        const ScopedLibrary library([](DvrHandle, char*, uint32_t,
                                       void* user) { static_cast<Collector<int32_t>*>(user)->Add(kLoss); },
                                    &events);
        const DvrHandle login = LogIn(device);
        NET_SDK_SetDVRMessCallBack(
            [](DvrHandle, char* data, uint32_t length, void* user) {
                static_cast<Collector<int32_t>*>(user)->Add(
                    static_cast<int32_t>(ReadU32(ToBytes(data, length), 4)));
            },
            &events);
        ASSERT_TRUE(NET_SDK_SetupAlarmChan(login));
        const LinkPtr link = device.CommandLink();
        ASSERT_TRUE(ShutDownSendingOf(link->Peer(), {device.Address(), device.Port()}));
        EXPECT_FALSE(NET_SDK_PTZControl(login, 0, 0, 0, 0, 0, 0)) << "a send fails";

        const auto heard = [](int32_t event) {
            return
                [event](const std::vector<int32_t>& items) { return std::ranges::count(items, event) != 0; };
        };
        int32_t sent = 0;
        for (uint32_t step = 0; step < kSteps && !heard(kLoss)(events.Items()); ++step) {
            if (talking) {
                link->Send(
                    {.command = 1504,
                     .body = EncodeReply({.payload = ByteWriter().U32(1).U32(++sent).PadTo(44).Take()})});
                events.WaitUntil(
                    [&](const auto& items) { return heard(sent)(items) || heard(kLoss)(items); });
            }
            clock.Advance(kStepMs);
        }
        // Well inside the silence of 45 s after which a connection is given up anyway.
        auto items = events.WaitUntil(heard(kLoss));
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(items.back(), kLoss) << "once, and after every alarm that came";
        items.pop_back();
        std::vector<int32_t> inOrder(items.size());
        std::iota(inOrder.begin(), inOrder.end(), 1);
        EXPECT_EQ(items, inOrder);
        EXPECT_EQ(talking, !items.empty());
    }
}

}  // namespace
}  // namespace dvrlink::test

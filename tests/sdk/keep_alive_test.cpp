#include "support/collector.h"
#include "support/session_fixture.h"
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

}  // namespace
}  // namespace dvrlink::test

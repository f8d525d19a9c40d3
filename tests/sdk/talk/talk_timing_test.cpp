/*
 * Leaves first the bind and then the start of a talk unanswered, and checks that the call gives up
 * after at least 5000 ms on the test clock, with an error code that tells the two steps apart, and
 * closes the talk link.
 */
#include "sdk/stream_fixture.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

TEST(TalkTiming, AnUnansweredStepFailsAfterFiveSecondsAndIsUndone) {
    TestClock clock;
    for (const auto& [command, error] : {std::pair<uint16_t, int>{1434, -11200}, {1430, -10005}}) {
        const uint16_t step = command;
        Session session;
        session.device.Ignore(step);
        const auto start = [&] {
            return ErrorOf(NET_SDK_StartVoiceCom_MR(session.login, nullptr, nullptr, 1, 0, nullptr, nullptr));
        };
        const auto outcome = clock.RunFast(start, [&] { return session.device.Count(step) > 0; });
        EXPECT_EQ(outcome.result, error);
        EXPECT_GE(outcome.elapsedMs, 5000U);
        EXPECT_TRUE(session.device.TalkLink()->WaitClosed());
    }
}

}  // namespace
}  // namespace dvrlink::test

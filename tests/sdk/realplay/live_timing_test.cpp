/*
 * Measures how long an open waits for a device that stays silent, at each step in kOpenSteps, on a
 * test clock that spares the real seconds. Views and face detection share the steps but not the
 * waiting time.
 */
#include "sdk/stream_fixture.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

TEST(LiveTiming, AnUnansweredStepIsUndoneAfterFiveSecondsOrTenForFaces) {
    TestClock clock;
    for (const uint16_t step : kOpenSteps) {
        for (const bool faces : {false, true}) {
            SCOPED_TRACE(testing::Message() << step << " " << faces);
            Session session;
            session.device.Ignore(step);
            const auto open = [&] {
                // A wait of 0 selects the default of five seconds for a view.
                return ErrorOf(faces ? NET_SDK_FaceDetectMsg(session.login, nullptr, nullptr)
                                     : OpenView(session.login, {}, 0));
            };
            const auto outcome = clock.RunFast(open, [&] { return session.device.Count(step) > 0; });
            EXPECT_EQ(outcome.result, -10005);
            EXPECT_GE(outcome.elapsedMs, faces ? 10000U : 5000U);
            EXPECT_TRUE(session.device.WaitFor(1413).link->WaitClosed());

            session.device.Restore(step);
            EXPECT_EQ(open(), 1);
            // One bind from the failed open and one from the repeated one.
            EXPECT_EQ(session.device.Count(1413), 2U);
        }
    }
}

}  // namespace
}  // namespace dvrlink::test

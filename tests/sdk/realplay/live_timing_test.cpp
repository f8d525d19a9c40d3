#include "sdk/stream_fixture.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

TEST(LiveTiming, AViewWaitsFiveSecondsByDefaultAndFacesTen) {
    TestClock clock;
    for (const uint16_t step : kOpenSteps) {
        for (const bool faces : {false, true}) {
            SCOPED_TRACE(testing::Message() << step << " " << faces);
            Session session;
            session.device.Ignore(step);
            const auto open = [&] {
                return ErrorOf(faces ? NET_SDK_FaceDetectMsg(session.login, nullptr, nullptr)
                                     : OpenView(session.login, {}, 0));
            };
            const auto outcome = clock.RunFast(open, [&] { return session.device.Count(step) > 0; });
            EXPECT_EQ(outcome.result, -10005);
            EXPECT_GE(outcome.elapsedMs, faces ? 10000U : 5000U);
        }
    }
}

}  // namespace
}  // namespace dvrlink::test

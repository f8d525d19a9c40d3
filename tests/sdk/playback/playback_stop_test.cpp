#include "sdk/control/control_frames.h"
#include "sdk/playback/recording_host.h"
#include "support/seam_gate.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;

constexpr const char* kFound = "playback.control_found";
constexpr const char* kStopSent = "download_channel.stop_sent";

// Each control finds the handle of a playback that has ended, and then waits while a stop on another thread
// takes the handle and sends its request. It goes on before the stop has finished.
TEST(PlaybackStop, AControlThatMeetsTheStopSendsNothingAfterItAndFailsAsOnAStoppedPlayback) {
    const struct {
        uint32_t command, value;
    } cases[] = {{0, 0}, {1, 0}, {2, 30}, {3, 4}, {4, 4}, {5, 50}, {6, 0}, {7, 0}};
    RecordingHost host;
    Session session;
    SimulatedDevice& device = session.device;
    const RecordFileInfo info = InfoOf(Minute(0, {}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        device.ClearRequests();
        host.progress.Clear();
        const DvrHandle handle = NET_SDK_PlayBackByName(session.login, &info, RecordingHost::OnProgress,
                                                        RecordingHost::OnData, &host);
        ASSERT_NE(handle, 0U);
        device.PlaybackLink()->Send({.camera = 1, .endFlag = 1, .command = 1422});
        ASSERT_TRUE(host.AwaitEnd());

        std::future<SdkErrorCode> control;
        std::future<DvrBool> stop;
        SeamGate gate;  // lets go before the calls are awaited, also when a check below gives up
        gate.Hold(kFound);
        gate.Hold(kStopSent);
        control = std::async(std::launch::async,
                             [&] { return ErrorOf(NET_SDK_PlayBackControl(handle, c.command, c.value)); });
        ASSERT_TRUE(gate.WaitHeld(kFound));
        stop = std::async(std::launch::async, [&] { return NET_SDK_StopPlayBack(handle); });
        ASSERT_TRUE(gate.WaitHeld(kStopSent));
        gate.Release(kFound);
        EXPECT_EQ(control.get(), -10003);
        gate.Release(kStopSent);
        EXPECT_TRUE(stop.get());
        Settle(session.login);
        EXPECT_THAT(Operations(device, 2), ElementsAre(0, 1));
    }
}

}  // namespace
}  // namespace dvrlink::test

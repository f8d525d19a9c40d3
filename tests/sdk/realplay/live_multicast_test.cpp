/*
 * Tests live views whose video comes by UDP multicast, inside a network of their own. The
 * simulated device answers the bind request 1413 with a block that names a group and a port, and
 * frames of command 1412 sent to that group must reach the view of the camera they name. The tests
 * follow the receiver from the first view to the last stop, and feed blocks that hold no usable
 * address or are cut short.
 */
#include <gmock/gmock.h>

#include "sdk/stream_fixture.h"
#include "support/network_namespace.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;

constexpr const char* kGroup = "239.7.7.7";
constexpr uint16_t kPort = 5004;

// A whole block is 36 bytes: the group in a text field of 32, then the port as a 32-bit word.
Bytes GroupBlock(std::string_view group) {
    return ByteWriter().Text(group, 32).U32(kPort).Take();
}

TEST(LiveMulticast, ViewsShareAReceiverThatClosesWithTheLast) {
    RunInOwnNetwork([](TestNetwork& network) {
        const NetworkLink& link = network.AddLink();
        const auto sender = link.OpenDeviceSocket(link.DeviceAddress());
        sender->SetMulticastInterface(link.DeviceAddress());
        const auto send = [&](uint8_t camera, uint8_t byte) {
            sender->SendTo(kGroup, kPort, EncodeFrame({.camera = camera, .command = 1412, .body = {byte}}));
        };
        Collector<uint8_t> first;
        Collector<uint8_t> second;
        Session session;
        const auto watch = [&](uint32_t camera, Collector<uint8_t>& into) {
            const DvrHandle play = OpenView(session.login, {camera, 1, 2});
            EXPECT_TRUE(NET_SDK_SetRealDataCallBack(play, CollectStream, &into));
            return play;
        };
        const auto stop = [](DvrHandle play) {
            EXPECT_TRUE(NET_SDK_DelRealDataCallBack(play, CollectStream, nullptr) &&
                        NET_SDK_StopRealPlay(play));
        };

        // The second round needs a new receiver.
        for (int round = 0; round < 2; ++round) {
            session.device.Answer(1413, GroupBlock(kGroup));
            const DvrHandle firstPlay = watch(1, first);
            // In round 1 the second bind is answered without a group. The device still sends to
            // the group alone, so the second view can only get its 20 through the receiver that
            // the first view opened.
            session.device.Answer(1413, round == 0 ? GroupBlock(kGroup) : Bytes());
            const DvrHandle secondPlay = watch(2, second);
            send(1, 10);
            // No view shows camera 3, so 30 must turn up in neither collector. Camera 2 is sent
            // last: once 20 has arrived, 10 has been handled too, and first can be read without a
            // wait.
            send(3, 30);
            send(2, 20);
            EXPECT_THAT(second.WaitFor(1), ElementsAre(20));
            EXPECT_THAT(first.Items(), ElementsAre(10));

            stop(firstPlay);
            // The receiver has to outlive the first view, and the frame for camera 1, now without
            // a view, must not reach the second.
            send(1, 11);
            send(2, 21);
            EXPECT_THAT(second.WaitFor(2), ElementsAre(20, 21));
            EXPECT_TRUE(network.HasJoined(kGroup));
            stop(secondPlay);
            // The group may be left a little after the last stop returns, so this polls.
            EXPECT_TRUE(Eventually([&] { return !network.HasJoined(kGroup); }));
            first.Clear();
            second.Clear();
        }
    });
}

TEST(LiveMulticast, ABadGroupBlockIsNeverReadBeyondItsEnd) {
    RunInOwnNetwork([](TestNetwork& network) {
        network.AddLink();
        Collector<uint8_t> bytes;
        Session session;
        // Thirty-two digits fill the text field to its last byte, so no zero ends the text and a
        // reader must stop at 32 by itself.
        session.device.Answer(1413, GroupBlock(std::string(32, '9')));
        EXPECT_EQ(ErrorOf(OpenView(session.login, {0, 0, 2})), -11202);
        EXPECT_TRUE(session.device.LiveLink(0)->WaitClosed());

        // Without a whole block there is no group, and the video can still come over the connection.
        session.device.Answer(1413, ReadBytes(GroupBlock("no address"), 0, 35));
        EXPECT_TRUE(NET_SDK_SetRealDataCallBack(OpenView(session.login, {0, 0, 2}), CollectStream, &bytes));
        session.device.LiveLink(0)->Send({.command = 1412, .body = {5}});
        EXPECT_THAT(bytes.WaitFor(1), ElementsAre(5));
    });
}

}  // namespace
}  // namespace dvrlink::test

#include <gmock/gmock.h>

#include "foundation/net/broadcast.h"
#include "foundation/net/multicast_client.h"
#include "foundation/net/scoped_engine.h"
#include "simulator/wire_frame.h"
#include "support/collector.h"
#include "support/network_namespace.h"
#include "support/sockets.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr uint16_t kPort = 34569;
constexpr const char* kEveryone = "255.255.255.255";
constexpr const char* kGroup = "239.1.2.3";

/// An open CBroadcast and the frames that it has delivered.
struct Broadcaster {
    Broadcaster(const std::string& localAddress, uint16_t localPort, uint16_t remotePort) {
        EXPECT_TRUE(adapter->Open(localAddress, localPort, remotePort));
    }

    Collector<Bytes> frames;
    Owned<CBroadcast> adapter{MakeRef<CBroadcast>([this](ByteSpan frame) { frames.Add(ToVector(frame)); })};
};

Bytes Frame(uint32_t seed, uint8_t camera = 0) {
    return EncodeFrame({.camera = camera, .command = 1531, .body = PatternBytes(300, seed)});
}

TEST(Broadcast, TwoAdaptersShareAPortAndEachKeepsToItsNetwork) {
    RunInOwnNetwork([](TestNetwork& network) {
        const NetworkLink* links[] = {&network.AddLink(), &network.AddLink()};
        const ScopedEngine engine;
        const std::unique_ptr<DeviceSocket> devices[] = {links[0]->OpenDeviceSocket("0.0.0.0", kPort),
                                                         links[1]->OpenDeviceSocket("0.0.0.0", kPort)};
        Broadcaster hosts[] = {{links[0]->HostAddress(), kPort, kPort},
                               {links[1]->HostAddress(), kPort, kPort}};

        for (const uint32_t i : {0, 1}) {
            EXPECT_EQ(hosts[i].adapter->Send(Frame(i)), SendResult::Sent);
            const auto request = devices[i]->Receive();
            ASSERT_TRUE(request);
            EXPECT_EQ(request->bytes, Frame(i));
            EXPECT_EQ(request->sender.address, links[i]->HostAddress());
            EXPECT_EQ(request->sender.port, kPort);
            devices[i]->SendTo(kEveryone, kPort, Frame(10 + i));
            devices[i]->SendTo(links[i]->HostAddress(), kPort, Frame(20 + i));
        }
        for (const uint32_t i : {0, 1}) {
            EXPECT_THAT(hosts[i].frames.WaitFor(3),
                        UnorderedElementsAre(Frame(i), Frame(10 + i), Frame(20 + i)));
        }
    });
}

TEST(Broadcast, WithoutAnAddressItStillFindsTheNetwork) {
    RunInOwnNetwork([](TestNetwork& network) {
        const NetworkLink& link = network.AddLink();
        const ScopedEngine engine;
        const auto device = link.OpenDeviceSocket("0.0.0.0", kPort);
        for (const uint16_t localPort : {uint16_t{0}, kPort}) {
            const Broadcaster host("", localPort, kPort);
            EXPECT_EQ(host.adapter->Send(Frame(1)), SendResult::Sent);
            const auto request = device->Receive();
            ASSERT_TRUE(request);
            EXPECT_EQ(request->sender.address, link.HostAddress());
            const uint16_t port = request->sender.port;
            EXPECT_TRUE(localPort == 0 ? port >= 10000 && port < 20000 : port == localPort) << port;
        }
    });
}

TEST(Broadcast, KeepsSendersApartAndOutlivesTheirNonsense) {
    RunInOwnNetwork([](TestNetwork& network) {
        const NetworkLink& link = network.AddLink();
        const ScopedEngine engine;
        const Broadcaster host(link.HostAddress(), kPort, kPort);
        const auto slow = link.OpenDeviceSocket(link.DeviceAddress(0));
        const auto quick = link.OpenDeviceSocket(link.DeviceAddress(1));

        Bytes endless = Frame(9);
        WriteU32(endless, 16, 0xFFFFFFF0);
        link.OpenDeviceSocket(link.DeviceAddress(2))->SendTo(kEveryone, kPort, endless);
        slow->SendTo(kEveryone, kPort, ReadBytes(Frame(1), 0, 100));
        slow->SendTo(kEveryone, kPort, {});
        quick->SendTo(kEveryone, kPort, Concat({Frame(2), Frame(3)}));
        EXPECT_THAT(host.frames.WaitFor(2), ElementsAre(Frame(2), Frame(3)));

        slow->SendTo(kEveryone, kPort, ReadBytes(Frame(1), 100));
        EXPECT_THAT(host.frames.WaitFor(3), ElementsAre(Frame(2), Frame(3), Frame(1)));
    });
}

TEST(Broadcast, PrintsProgressOnlyForUnreadBytes) {
    RunInOwnNetwork([](TestNetwork& network) {
        const NetworkLink& link = network.AddLink();
        const ScopedEngine engine;
        const auto device = link.OpenDeviceSocket(link.DeviceAddress());
        const Broadcaster host(link.HostAddress(), kPort, kPort);

        testing::internal::CaptureStdout();
        device->SendTo(kEveryone, kPort, Frame(1));
        host.frames.WaitFor(1);
        // Long enough for several idle passes.
        const size_t delivered = host.frames.WaitFor(2, Milliseconds(50)).size();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "--- OnData len 320\n-- it \n-- it111 \n--- tmen nWri 320,tem nRed 0\n--- DataLen 300\n"
                  "----  nPacketlen 320 len 524288\n");
        EXPECT_EQ(delivered, 1U);
    });
}

/// The frames that a callback slot of a multicast client receives.
auto Into(Collector<Bytes>& frames) {
    return [&frames](uint32_t, ByteSpan frame) { frames.Add(ToVector(frame)); };
}

TEST(Multicast, RoutesItsGroupsFramesByCameraChannel) {
    RunInOwnNetwork([](TestNetwork& network) {
        const NetworkLink& link = network.AddLink();
        const ScopedEngine engine;
        Collector<Bytes> camera5;
        Collector<Bytes> camera31;
        const Owned client(MakeRef<CMulticastClient>());
        client->SetCallback(5, Into(camera5));
        client->SetCallback(31, Into(camera31));
        client->SetCallback(40, Into(camera5));
        ASSERT_TRUE(client->Open(kGroup, kPort));

        const auto first = link.OpenDeviceSocket(link.DeviceAddress(0));
        const auto second = link.OpenDeviceSocket(link.DeviceAddress(1));
        first->SendTo(kGroup, kPort, Concat({Frame(1, 40), Frame(2, 6), ReadBytes(Frame(3, 5), 0, 7)}));
        first->SendTo(kGroup, kPort, {});
        second->SendTo(kGroup, kPort, Frame(4, 31));
        first->SendTo(kGroup, kPort, ReadBytes(Frame(3, 5), 7));

        EXPECT_THAT(camera31.WaitFor(1), ElementsAre(Frame(4, 31)));
        EXPECT_THAT(camera5.WaitFor(1), ElementsAre(Frame(3, 5)));
    });
}

TEST(Multicast, KeepsGroupsOnOnePortApart) {
    RunInOwnNetwork([](TestNetwork& network) {
        if (network.HostHearsEveryJoinedGroup()) {
            GTEST_SKIP() << "here a socket hears every group that is joined on its port";
        }
        const NetworkLink& link = network.AddLink();
        const ScopedEngine engine;
        Collector<Bytes> ours;
        Collector<Bytes> theirs;
        const Owned client(MakeRef<CMulticastClient>());
        const Owned neighbour(MakeRef<CMulticastClient>());
        client->SetCallback(5, Into(ours));
        neighbour->SetCallback(5, Into(theirs));
        ASSERT_TRUE(client->Open(kGroup, kPort));
        ASSERT_TRUE(neighbour->Open("239.1.2.4", kPort));

        // A frame that went astray would come first.
        const auto device = link.OpenDeviceSocket(link.DeviceAddress());
        device->SendTo("239.1.2.4", kPort, Frame(1, 5));
        device->SendTo(kGroup, kPort, Frame(2, 5));
        device->SendTo("239.1.2.4", kPort, Frame(3, 5));
        EXPECT_THAT(ours.WaitFor(1), ElementsAre(Frame(2, 5)));
        EXPECT_THAT(theirs.WaitFor(2), ElementsAre(Frame(1, 5), Frame(3, 5)));
    });
}

TEST(PeerBuffers, HoldMemoryOnlyForUnreadBytesAndBoundIt) {
    const auto sender = [](size_t number) {
        return platform::Endpoint{
            .address = {10, 0, static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)}};
    };
    CPeerBuffers peers;
    Bytes scratch(524288);
    peers.Append(sender(0), Frame(1));
    EXPECT_EQ(ToVector(peers.ExtractPacket(scratch)), Frame(1));
    EXPECT_EQ(peers.HeldBytes(), 0U);

    const Bytes neverFinished = ReadBytes(EncodeFrame({.body = Bytes(70000)}), 0, 60000);
    for (size_t number = 1; number < 2000; ++number) {
        peers.Append(sender(number), neverFinished);
    }
    EXPECT_LE(peers.HeldBytes(), CPeerBuffers::kMaxTotalBytes);
    peers.Append(sender(0), Frame(2));
    EXPECT_EQ(ToVector(peers.ExtractPacket(scratch)), Frame(2));
}

}  // namespace
}  // namespace dvrlink::test

#include "foundation/net/tcp_fixture.h"
#include "support/latch.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

const Bytes kSmallFrame = EncodeFrame({.command = 1412, .body = PatternBytes(9)});

void ExpectFramesBothWays(const char* address) {
    const ScopedEngine engine;
    ConnectedPair pair(address);
    for (const uint8_t byte : Concat({kSmallFrame, kSmallFrame})) {
        ASSERT_TRUE(pair.peer->Send({&byte, 1}));
    }
    EXPECT_EQ(pair.frames.WaitFor(2), std::vector(2, kSmallFrame));
    EXPECT_EQ(pair.client->Send(kSmallFrame), SendResult::Sent);
    EXPECT_EQ(pair.peer->Receive(kSmallFrame.size()), kSmallFrame);
    EXPECT_EQ(pair.client->Connect(address, pair.listener.Port(), 1000), ConnectResult::AlreadyConnected);
}

TEST(TcpClient, ExchangesFramesOverIPv4) {
    ExpectFramesBothWays(kLoopback);
}

TEST(TcpClient, ExchangesFramesOverIPv6) {
    if (!HasIpv6Loopback()) {
        GTEST_SKIP() << "no IPv6 here";
    }
    ExpectFramesBothWays(kLoopbackV6);
}

TEST(TcpClient, FailsToConnectWithoutAListenerOrAnEngine) {
    TcpListener listener;
    const Owned client(MakeRef<CTcpCliSocket>());
    {
        const ScopedEngine engine;
        const uint16_t unusedPort = TcpListener().Port();
        testing::internal::CaptureStdout();
        EXPECT_EQ(client->Connect(kLoopback, unusedPort, 20000), ConnectResult::Failed);
        EXPECT_EQ(client->Connect("no address", listener.Port(), 20000), ConnectResult::Failed);
        // Its local port is taken.
        const Owned bound(MakeRef<CTcpCliSocket>());
        EXPECT_EQ(bound->BindConnect(kLoopback, listener.Port(), kLoopback, listener.Port()),
                  ConnectResult::Failed);
        // The second made no socket.
        EXPECT_EQ(CloseLines(testing::internal::GetCapturedStdout()), 2U);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(client->Connect(kLoopback, listener.Port(), 20000), ConnectResult::Failed);
    EXPECT_EQ(CloseLines(testing::internal::GetCapturedStdout()), 1U) << "a socket that no engine took";
    EXPECT_EQ(client->Send(kSmallFrame), SendResult::NotConnected);
}

TEST(TcpClient, SetsAsideLoginRepliesOfUpTo219Bytes) {
    const ScopedEngine engine;
    ConnectedPair pair;
    pair.peer->Send(Concat({kSmallFrame, EncodeFrame({.command = 1001, .body = Bytes(200)})}));
    ASSERT_EQ(pair.frames.WaitFor(2).size(), 2U);
    EXPECT_EQ(pair.client->GetReply(), Bytes());

    const Bytes reply = EncodeFrame({.mark1 = 7, .command = 1001, .body = PatternBytes(199)});
    pair.peer->Send(reply);
    ASSERT_TRUE(pair.client->GetEvent().Wait(20000));
    EXPECT_EQ(pair.client->GetReply(), reply);
}

TEST(TcpClient, QueuesSendsInOrderUpToItsLimit) {
    const ScopedEngine engine;
    ConnectedPair pair;
    // The peer reads nothing yet, so most of this stays in progress and the rest must wait behind it.
    Bytes expected = PatternBytes(64 << 20);
    ASSERT_EQ(pair.client->Send(expected), SendResult::Sent);
    for (uint32_t i = 0; i < 1001; ++i) {
        ASSERT_EQ(pair.client->Send(Words({i})), SendResult::Sent) << i;
        Append(expected, Words({i}));
    }
    EXPECT_EQ(pair.client->Send(Words({0})), SendResult::QueueFull);
    EXPECT_TRUE(pair.peer->Receive(expected.size()) == expected);
}

TEST(TcpClient, AConnectionClosedInMidFrameStartsCleanOnTheNextConnect) {
    const ScopedEngine engine;
    ConnectedPair pair;
    pair.peer->Send(Concat({kSmallFrame, ReadBytes(kSmallFrame, 0, 25)}));
    ASSERT_EQ(pair.frames.WaitFor(1).size(), 1U);
    ASSERT_EQ(pair.client->Send(Bytes(64 << 20)), SendResult::Sent);
    pair.client->Close();
    EXPECT_EQ(pair.client->Send(kSmallFrame), SendResult::NotConnected);

    pair.Connect();
    EXPECT_EQ(pair.client->Send(kSmallFrame), SendResult::Sent);
    EXPECT_EQ(pair.peer->Receive(kSmallFrame.size()), kSmallFrame);
    pair.peer->Send(kSmallFrame);
    EXPECT_EQ(pair.frames.WaitFor(2), std::vector(2, kSmallFrame));
    EXPECT_EQ(pair.losses.Size(), 0U);
}

TEST(TcpClient, APeerThatVanishesInMidSendIsOneLoss) {
    const ScopedEngine engine;
    ConnectedPair pair;
    ASSERT_EQ(pair.client->Send(Bytes(64 << 20)), SendResult::Sent);
    ASSERT_EQ(pair.client->Send(kSmallFrame), SendResult::Sent);
    pair.peer.reset();
    EXPECT_EQ(pair.losses.WaitFor(1).size(), 1U);
    EXPECT_EQ(pair.client->Send(kSmallFrame), SendResult::NotConnected);
    pair.client->Close();
    EXPECT_EQ(pair.losses.Size(), 1U);
}

TEST(TcpClient, ALossIsReportedOnlyAfterTheFramesThatCameBeforeIt) {
    Latch mayGoOn(1);
    Collector<size_t> framesBeforeLoss;
    const ScopedEngine engine;
    ConnectedPair pair;
    pair.client->SetCallbacks([&](uint32_t) { framesBeforeLoss.Add(pair.frames.Size()); },
                              [&](uint32_t, ByteSpan frame) {
                                  pair.frames.Add(ToVector(frame));
                                  mayGoOn.Wait();
                              });
    pair.peer->Send(Concat({kSmallFrame, kSmallFrame, kSmallFrame}));
    pair.peer.reset();
    EXPECT_TRUE(Eventually([&] { return !pair.client->IsConnected(); }));
    mayGoOn.CountDown();
    EXPECT_EQ(framesBeforeLoss.WaitFor(1), std::vector<size_t>{3});
}

TEST(TcpClient, ALossBeforeTheCallbacksIsReportedToThem) {
    const ScopedEngine engine;
    ConnectedPair pair;
    pair.client->SetCallbacks(nullptr, nullptr);
    pair.peer.reset();
    ASSERT_TRUE(Eventually([&] { return !pair.client->HasSocket(); }));
    for (int i = 0; i < 2; ++i) {
        pair.client->SetCallbacks([&](uint32_t socketId) { pair.losses.Add(socketId); }, nullptr);
    }
    EXPECT_EQ(pair.losses.Size(), 1U);
}

TEST(TcpClient, BeatsEvery15SecondsAndGivesUpAfter45OfSilence) {
    TestClock clock;
    const ScopedEngine engine;
    ConnectedPair pair;
    const Bytes heartbeat = EncodeFrame({.command = 1006});
    const Bytes marker = {'|'};
    pair.client->SetHeartbeat(heartbeat);
    const auto tickAfter = [&](uint32_t milliseconds) {
        clock.Advance(milliseconds);
        pair.client->OnTimer();
        pair.client->Send(marker);
    };

    tickAfter(0);
    tickAfter(12000);
    tickAfter(3001);
    tickAfter(60000);
    const Bytes expected = Concat({heartbeat, marker, marker, heartbeat, marker, heartbeat, marker});
    EXPECT_EQ(pair.peer->Receive(expected.size()), expected);
    EXPECT_EQ(pair.losses.Size(), 0U) << "silence counts only once something has been received";

    pair.peer->Send(kSmallFrame);
    ASSERT_EQ(pair.frames.WaitFor(1).size(), 1U);
    tickAfter(42000);
    EXPECT_EQ(pair.losses.Size(), 0U);
    tickAfter(3001);
    EXPECT_EQ(pair.losses.WaitFor(1).size(), 1U);
    tickAfter(60000);
    EXPECT_EQ(pair.losses.Size(), 1U);
}

TEST(TcpClient, AfterItsSendsFailItIsGivenUpOnlyOnceWhatHadReachedItIsRead) {
    // More than the frame area and the chunk that finds no room there hold, so that the rest waits in the
    // system's buffer; and no more than that buffer takes in.
    constexpr size_t kBurstBytes = (1 << 20) + (56 << 10);
    const size_t count = kBurstBytes / kSmallFrame.size();
    Latch mayGoOn(1);
    Collector<size_t> framesBeforeLoss;
    TestClock clock;
    const ScopedEngine engine;
    ConnectedPair pair;
    if (!pair.peer->Unacknowledged()) {
        GTEST_SKIP() << "this system cannot tell what a connection has yet to deliver";
    }
    pair.client->SetCallbacks([&](uint32_t) { framesBeforeLoss.Add(pair.frames.Size()); },
                              [&](uint32_t, ByteSpan frame) {
                                  pair.frames.Add(ToVector(frame));
                                  mayGoOn.Wait();
                              });
    Bytes burst;
    for (size_t i = 0; i < count; ++i) {
        Append(burst, kSmallFrame);
    }
    pair.peer->Send(burst);
    EXPECT_TRUE(Eventually([&] { return pair.peer->Unacknowledged() == 0U; }));
    ASSERT_TRUE(ShutDownSendingOf(pair.peer->Peer(), {kLoopback, pair.listener.Port()}));
    EXPECT_EQ(pair.client->Send(kSmallFrame), SendResult::Failed);

    // Long after the failure, though short of the silence that gives a connection up, the system still holds
    // part of the burst, unread while the frames wait.
    clock.Advance(10000);
    pair.client->OnTimer();
    mayGoOn.CountDown();
    EXPECT_TRUE(Eventually([&] {
        pair.client->OnTimer();
        return framesBeforeLoss.Size() != 0;
    }));
    EXPECT_EQ(framesBeforeLoss.Items(), std::vector{count});
}

TEST(TcpClient, ReconnectsOnItsTicksWhenAskedTo) {
    const ScopedEngine engine;
    ConnectedPair pair;
    pair.client->SetAutoReconnect(true);
    pair.peer.reset();
    ASSERT_EQ(pair.losses.WaitFor(1).size(), 1U);
    ASSERT_TRUE(Eventually([&] {
        pair.client->OnTimer();
        return pair.client->IsConnected();
    }));
    pair.peer = pair.listener.Accept();
    pair.peer->Send(kSmallFrame);
    EXPECT_EQ(pair.frames.WaitFor(1), std::vector(1, kSmallFrame));
}

}  // namespace
}  // namespace dvrlink::test

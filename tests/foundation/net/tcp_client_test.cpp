#include <thread>

#include "foundation/net/tcp_fixture.h"
#include "support/latch.h"
#include "support/seam_gate.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

const Bytes kSmallFrame = EncodeFrame({.command = 1412, .body = PatternBytes(9)});

/// Each frame waits for `mayGoOn` once it has been collected; a loss notes how many frames came before it.
void HoldFrames(ConnectedPair& pair, Latch& mayGoOn, Collector<size_t>& framesBeforeLoss) {
    pair.client->SetCallbacks([&](uint32_t) { framesBeforeLoss.Add(pair.frames.Size()); },
                              [&](uint32_t, ByteSpan frame) {
                                  pair.frames.Add(ToVector(frame));
                                  mayGoOn.Wait();
                              });
}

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
    HoldFrames(pair, mayGoOn, framesBeforeLoss);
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
    // system's buffer; and little more, since that buffer does not always take in what its size says.
    constexpr size_t kBurstBytes = (1 << 20) + (40 << 10);
    const size_t count = kBurstBytes / kSmallFrame.size();
    Latch mayGoOn(1);
    Collector<size_t> framesBeforeLoss;
    TestClock clock;
    const ScopedEngine engine;
    ConnectedPair pair;
    if (!pair.peer->Unacknowledged()) {
        GTEST_SKIP() << "this system cannot tell what a connection has yet to deliver";
    }
    HoldFrames(pair, mayGoOn, framesBeforeLoss);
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

/// A connection whose sends have failed, long enough ago that only what the system holds for it keeps it.
struct FailedPair : ConnectedPair {
    FailedPair() {
        client->SetCallbacks([this](uint32_t) { framesBeforeLoss.Add(frames.Size()); }, CollectFrames());
    }

    /// False where the system cannot tell what the peer has yet to deliver.
    bool CanTellWhatIsUnread() const { return peer->Unacknowledged().has_value(); }

    /// The sends fail, and the grace after that passes.
    void FailSends(TestClock& clock) {
        ASSERT_TRUE(ShutDownSendingOf(peer->Peer(), {kLoopback, listener.Port()}));
        EXPECT_EQ(client->Send(kSmallFrame), SendResult::Failed);
        clock.Advance(10000);
    }

    /// Sends a frame that the client's system holds on return.
    void SendHeld(const Bytes& frame) {
        ASSERT_TRUE(peer->Send(frame));
        ASSERT_TRUE(Eventually([&] { return peer->Unacknowledged() == 0U; }));
    }

    Collector<size_t> framesBeforeLoss;
};

/// Such a pair, where the system can tell what the peer has yet to deliver, with a gate for the seams.
class FailedSends : public testing::Test {
protected:
    void SetUp() override {
        if (!pair_.CanTellWhatIsUnread()) {
            GTEST_SKIP() << "this system cannot tell what a connection has yet to deliver";
        }
        pair_.FailSends(clock_);
    }

    TestClock clock_;
    const ScopedEngine engine_;
    FailedPair pair_;
    SeamGate gate_;
};

// The first look after the grace comes while a read has taken the first frame and not yet counted it, and the
// next while the count has reached what the system held at the first look, with the second frame still there.
TEST_F(FailedSends, AFrameThatAReadHadTakenAtTheFirstLookDoesNotCountForWhatTheSystemHeld) {
    const Bytes first = EncodeFrame({.command = 1412, .body = PatternBytes(100, 1)});
    const Bytes second = EncodeFrame({.command = 1412, .body = PatternBytes(100, 2)});
    FailedPair& pair = pair_;
    SeamGate& gate = gate_;
    gate.Hold("link.before_count");
    ASSERT_TRUE(pair.peer->Send(first));
    ASSERT_TRUE(gate.WaitHeld("link.before_count"));
    pair.SendHeld(second);

    pair.client->OnTimer();
    gate.Hold("link.before_read_on");
    gate.Release("link.before_count");
    ASSERT_TRUE(gate.WaitHeld("link.before_read_on"));
    pair.client->OnTimer();
    EXPECT_EQ(gate.Reached("link.abandon"), 0) << "the second frame is still unread";
    gate.Release("link.before_read_on");

    EXPECT_TRUE(Eventually([&] {
        pair.client->OnTimer();
        return pair.framesBeforeLoss.Size() != 0;
    }));
    EXPECT_EQ(pair.framesBeforeLoss.Items(), std::vector<size_t>{2});
    EXPECT_EQ(pair.frames.Items(), (std::vector{first, second}));
}

// A peer that goes on talking, to a client that never catches up, leaves the system holding something at
// every look. The connection goes once what the system held at the first look is read, though it holds more
// then.
TEST_F(FailedSends, AConnectionThatIsNeverReadUpGoesOnceWhatHadReachedItIsRead) {
    const Bytes small = EncodeFrame({.command = 1412, .body = PatternBytes(100)});
    const Bytes large = EncodeFrame({.command = 1412, .body = PatternBytes(60000)});
    constexpr size_t kLargeFrames = 4;  // more than a read may take at once besides what the system held
    FailedPair& pair = pair_;
    SeamGate& gate = gate_;
    // Each look comes while the client reads nothing and its system holds at least a frame.
    size_t sent = 0;
    const auto lookWhileAFrameWaits = [&] {
        gate.Hold("link.before_read_on");
        ASSERT_TRUE(pair.peer->Send(small));
        ASSERT_TRUE(gate.WaitHeld("link.before_read_on"));
        pair.SendHeld(small);
        sent += 2;
        pair.client->OnTimer();
        gate.Release("link.before_read_on");
    };

    lookWhileAFrameWaits();
    EXPECT_EQ(gate.Reached("link.abandon"), 0) << "the system holds what came before";
    for (size_t frame = 0; frame < kLargeFrames; ++frame) {
        ASSERT_TRUE(pair.peer->Send(large));
    }
    sent += kLargeFrames;
    ASSERT_EQ(pair.frames.WaitFor(sent).size(), sent);
    lookWhileAFrameWaits();
    EXPECT_EQ(gate.Reached("link.abandon"), 1) << "what had reached it at the first look is read";
    // The hold may have come before the client read the first of the two.
    ASSERT_EQ(pair.framesBeforeLoss.WaitFor(1).size(), 1U);
    EXPECT_GE(pair.framesBeforeLoss.Items().front(), sent - 2) << "only what came for the last look is lost";
}

// A send that fails on another thread while a tick is under way is given its grace all the same.
TEST(TcpClient, ASendThatFailsDuringATickIsGivenItsGrace) {
    TestClock clock;
    const ScopedEngine engine;
    ConnectedPair pair;
    ASSERT_TRUE(ShutDownSendingOf(pair.peer->Peer(), {kLoopback, pair.listener.Port()}));
    std::jthread tick;  // joined once the gate has let it go
    SeamGate gate;
    gate.Hold("link.send_check");
    tick = std::jthread([&] { pair.client->OnTimer(); });
    ASSERT_TRUE(gate.WaitHeld("link.send_check"));
    clock.Advance(1);
    EXPECT_EQ(pair.client->Send(kSmallFrame), SendResult::Failed);
    gate.Release("link.send_check");
    tick.join();
    EXPECT_EQ(gate.Reached("link.abandon"), 0) << "the failure came after the tick began";

    clock.Advance(ITPObject::kSendFailureGraceMs);
    pair.client->OnTimer();
    EXPECT_EQ(gate.Reached("link.abandon"), 1);
    EXPECT_EQ(pair.losses.WaitFor(1).size(), 1U);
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

// The first frame's callback is held while the link is lost with two more frames waiting, and a tick comes
// meanwhile. Should that tick close the lost link, it lets the callback go on only then, so that the delivery
// finds the link closed.
TEST(TcpClient, AReconnectionWaitsUntilTheLostLinksFramesAndLossHaveGoneUp) {
    Latch mayGoOn(1);
    Collector<size_t> framesBeforeLoss;
    SeamGate gate;
    const ScopedEngine engine;
    ConnectedPair pair;
    // No link closes before the tick; and should a check give up, the callback is let go all the same.
    gate.Before("completion_key.unregistered", [&] { mayGoOn.CountDown(); });
    pair.client->SetAutoReconnect(true);
    HoldFrames(pair, mayGoOn, framesBeforeLoss);
    pair.peer->Send(Concat({kSmallFrame, kSmallFrame, kSmallFrame}));
    pair.peer.reset();
    ASSERT_EQ(pair.frames.WaitFor(1).size(), 1U);
    ASSERT_TRUE(Eventually([&] { return !pair.client->IsConnected(); }));
    pair.client->OnTimer();
    mayGoOn.CountDown();
    EXPECT_EQ(framesBeforeLoss.WaitFor(1), std::vector<size_t>{3});

    ASSERT_TRUE(Eventually([&] {
        pair.client->OnTimer();
        return pair.client->IsConnected();
    }));
    pair.peer = pair.listener.Accept();
    ASSERT_TRUE(pair.peer);
    pair.peer->Send(kSmallFrame);
    EXPECT_EQ(pair.frames.WaitFor(4).size(), 4U);
    EXPECT_EQ(framesBeforeLoss.Size(), 1U);
}

/// A client whose link has been lost and reported, and which reconnects on the ticks of a thread of its own
/// until a Close meets the tick that is held at `point`.
struct CloseDuringReconnection {
    explicit CloseDuringReconnection(const char* held) : point(held) {
        pair.client->SetAutoReconnect(true);
        pair.peer.reset();
        EXPECT_EQ(pair.losses.WaitFor(1).size(), 1U);
        gate.Hold(held);
        ticks = std::thread([this] {
            EXPECT_TRUE(Eventually([this] {
                pair.client->OnTimer();
                return gate.Reached(this->point) != 0;
            }));
        });
        EXPECT_TRUE(gate.WaitHeld(held));
        connection = pair.listener.Accept();
        EXPECT_TRUE(connection);
        pair.client->Close();
    }
    ~CloseDuringReconnection() { Release(); }

    /// Lets the tick go on and waits for it.
    void Release() {
        gate.Release(point);
        if (ticks.joinable()) {
            ticks.join();
        }
    }

    const char* const point;
    SeamGate gate;
    const ScopedEngine engine;
    ConnectedPair pair;
    std::unique_ptr<TcpConnection> connection;  // the reconnection, as the listener took it
    std::thread ticks;
};

TEST(TcpClient, ACloseEndsTheConnectThatAReconnectionHasUnderWay) {
    CloseDuringReconnection rig("tcp_client.connect_started");
    ASSERT_TRUE(rig.connection);
    EXPECT_TRUE(rig.connection->WaitClosed());
    rig.Release();
    EXPECT_FALSE(rig.pair.client->HasSocket());
}

TEST(TcpClient, AReconnectionThatACloseMeetsFilesNoLink) {
    CloseDuringReconnection rig("tcp_client.reconnection_opened");
    rig.Release();
    EXPECT_FALSE(rig.pair.client->HasSocket());
    ASSERT_TRUE(rig.connection);
    EXPECT_TRUE(rig.connection->WaitClosed());
    EXPECT_EQ(rig.pair.losses.Size(), 1U);
}

}  // namespace
}  // namespace dvrlink::test

#include <future>
#include <list>
#include <thread>

#include "foundation/net/tcp_fixture.h"
#include "support/process_counts.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

const Bytes kFrame = EncodeFrame({.command = 1412, .body = PatternBytes(8192)});

/// Holds up the callbacks that pass it until it is opened.
class Barrier {
public:
    void Pass() {
        ++arrivals_;
        opened_.wait();
    }
    void Open() { open_.set_value(); }
    size_t Arrivals() const { return arrivals_; }

private:
    std::promise<void> open_;
    std::shared_future<void> opened_ = open_.get_future();
    std::atomic<size_t> arrivals_ = 0;
};

std::jthread Flood(TcpConnection& peer) {
    return std::jthread([&peer] {
        while (peer.Send(kFrame)) {
        }
    });
}

TEST(Engine, ASlowConsumerGets256MegabytesExactlyEvenAfterThePeerHasClosed) {
    constexpr uint32_t kFrames = 4096;
    const Bytes pattern = PatternBytes(65536 + kFrames);
    const auto frameNumber = [&](uint32_t number) {
        return EncodeFrame({.requestId = number, .body = ReadBytes(pattern, number, 65536)});
    };
    std::atomic<uint32_t> received = 0;
    std::atomic<uint32_t> wrong = 0;

    const ScopedEngine engine;
    ConnectedPair pair;
    pair.client->SetCallbacks(nullptr, [&](uint32_t, ByteSpan frame) {
        const uint32_t number = received++;
        wrong += std::ranges::equal(frame, frameNumber(number)) ? 0 : 1;
        // Slow throughout, and slowest over the last megabyte, when the peer has long finished.
        if (number % 32 == 0 || number > kFrames - 16) {
            std::this_thread::sleep_for(Milliseconds(5));
        }
    });
    for (uint32_t number = 0; number < kFrames; ++number) {
        ASSERT_TRUE(pair.peer->Send(frameNumber(number)));
    }
    pair.peer.reset();

    ASSERT_TRUE(Eventually([&] { return !pair.client->HasSocket(); }));
    EXPECT_EQ(received, kFrames);
    EXPECT_EQ(wrong, 0U);
}

TEST(Engine, ConnectsAndClosesGoThroughWhileOthersAreFlooded) {
    std::array<std::atomic<size_t>, 16> counts{};
    const ScopedEngine engine;
    std::list<ConnectedPair> flooded(counts.size());
    std::list<std::jthread> floods;
    auto* count = counts.data();
    for (ConnectedPair& pair : flooded) {
        pair.client->SetCallbacks(nullptr, [count = count++](uint32_t, ByteSpan) { ++*count; });
        floods.push_back(Flood(*pair.peer));
    }
    EXPECT_TRUE(
        Eventually([&] { return std::ranges::all_of(counts, [](auto& frames) { return frames > 100; }); }));

    for (int i = 0; i < 20; ++i) {
        ConnectedPair pair;
        pair.peer->Send(kFrame);
        EXPECT_EQ(pair.frames.WaitFor(1).size(), 1U);
        pair.client->Close();
        EXPECT_TRUE(pair.peer->WaitClosed());
    }
    for (ConnectedPair& pair : flooded) {
        pair.client->Close();
        pair.peer->Close();
    }
}

TEST(Engine, MoreWaitingDeliveriesThanThreadsHoldUpNoOtherConnection) {
    Barrier barrier;
    const ScopedEngine engine;
    const size_t threadsAtRest = ThreadCount();
    std::list<ConnectedPair> stuck(2 * platform::ProcessorCount() + 5);
    for (ConnectedPair& pair : stuck) {
        pair.client->SetCallbacks(nullptr, [&](uint32_t, ByteSpan) { barrier.Pass(); });
        pair.peer->Send(kFrame);
    }
    EXPECT_TRUE(Eventually([&] { return barrier.Arrivals() == stuck.size(); }));

    ConnectedPair other;
    other.peer->Send(kFrame);
    EXPECT_EQ(other.frames.WaitFor(1).size(), 1U);
    other.client->Close();

    barrier.Open();
    EXPECT_TRUE(Eventually([&] { return ThreadCount() <= threadsAtRest; }));
}

TEST(Engine, CloseWaitsForARunningCallbackAndNoneStartsAfterIt) {
    Barrier barrier;
    std::atomic<bool> callbackEnded = false;
    const ScopedEngine engine;
    ConnectedPair pair;
    pair.client->SetCallbacks(nullptr, [&](uint32_t, ByteSpan) {
        barrier.Pass();
        callbackEnded = true;
    });
    pair.peer->Send(Concat({kFrame, kFrame}));
    ASSERT_TRUE(Eventually([&] { return barrier.Arrivals() == 1; }));

    auto endedFirst = std::async(std::launch::async, [&] {
        pair.client->Close();
        return callbackEnded.load();
    });
    EXPECT_TRUE(pair.peer->WaitClosed());
    barrier.Open();
    EXPECT_TRUE(endedFirst.get());
    EXPECT_EQ(barrier.Arrivals(), 1U);
}

TEST(Engine, ACallbackMayThrowOrCloseItsOwnConnection) {
    std::atomic<int> calls = 0;
    const ScopedEngine engine;
    ConnectedPair pair;
    pair.client->SetCallbacks(nullptr, [&](uint32_t, ByteSpan) {
        if (++calls == 1) {
            throw std::runtime_error("from the host");
        }
        pair.client->Close();
    });
    pair.peer->Send(Concat({kFrame, kFrame, kFrame}));
    EXPECT_TRUE(pair.peer->WaitClosed());
    StopIOCPEngine();
    EXPECT_EQ(calls, 2);
}

/// Refuses every chunk, as an adapter does whose area is full.
struct FullListener final : ITPListener {
    bool onData(uint32_t, ByteSpan, const platform::Endpoint&) override { return false; }
    bool onDealData(uint32_t, MutableByteSpan) override {
        barrier.Pass();
        return false;
    }
    void onClose(uint32_t) override { lost = true; }

    TPTCPClient transport{*this};
    Barrier barrier;
    std::atomic<bool> lost = false;
};

TEST(Engine, AConnectionThatIsHeldBackIsNotTakenForSilent) {
    TestClock clock;
    const ScopedEngine engine;
    TcpListener listener;
    const auto adapter = MakeRef<FullListener>();
    ASSERT_EQ(adapter->transport.Connect(kLoopback, listener.Port(), 20000), ConnectResult::Connected);
    const auto peer = listener.Accept();
    peer->Send(kFrame);
    EXPECT_TRUE(Eventually([&] { return adapter->barrier.Arrivals() == 1; }));

    clock.Advance(60000);
    adapter->transport.OnTimer();
    EXPECT_FALSE(adapter->lost);
    adapter->barrier.Open();
    adapter->transport.Close();
}

TEST(Engine, ASendThatFailsRefusesTheNextAtOnceThoughNothingIsBeingRead) {
    const ScopedEngine engine;
    TcpListener listener;
    const auto adapter = MakeRef<FullListener>();
    ASSERT_EQ(adapter->transport.Connect(kLoopback, listener.Port(), 20000), ConnectResult::Connected);
    auto peer = listener.Accept();
    peer->Send(kFrame);
    EXPECT_TRUE(Eventually([&] { return adapter->barrier.Arrivals() == 1; }));
    peer.reset();

    // The first send after the peer's close is taken; the peer's answer to it breaks the next.
    const CAutoBufferPtr data = CAutoBuffer::Create(ToVector(kFrame));
    SendResult result = SendResult::Sent;
    EXPECT_TRUE(Eventually([&] { return (result = adapter->transport.Send(0, data)) != SendResult::Sent; }));
    EXPECT_EQ(result, SendResult::Failed);
    EXPECT_FALSE(adapter->transport.IsConnected());
    EXPECT_EQ(adapter->transport.Send(0, data), SendResult::NotConnected);
    adapter->barrier.Open();
    adapter->transport.Close();
}

TEST(Engine, RepeatedStartsAndStopsLeaveNoThreadOrDescriptor) {
    const auto cycle = [] {
        const ScopedEngine engine;
        const ScopedEngine startedAgain;
        ConnectedPair pair;
        pair.peer->Send(kFrame);
        EXPECT_EQ(pair.frames.WaitFor(1).size(), 1U);
        // Stopped with the connection open and a send in progress.
        pair.client->Send(Bytes(16 << 20));
        StopIOCPEngine();
        EXPECT_NE(pair.client->Send(kFrame), SendResult::Sent);
    };
    cycle();
    const size_t threads = ThreadCount();
    const size_t descriptors = DescriptorCount();
    for (int i = 0; i < 10; ++i) {
        cycle();
    }
    EXPECT_TRUE(Eventually([&] { return ThreadCount() <= threads; }));
    EXPECT_LE(DescriptorCount(), descriptors);
}

}  // namespace
}  // namespace dvrlink::test

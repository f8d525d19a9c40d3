/*
 * Checks the port that carries out socket operations and hands back their completions. A test
 * associates a socket, posts operations that point to its own buffers, and collects the results
 * with Wait, either itself or through several worker threads. Operations and buffers must stay in
 * place until their completion has been taken, which is why tests drain the port before they end.
 * An empty completion, one without an operation, tells a waiting thread to stop.
 */
#include "platform/completion_port.h"

#include <gmock/gmock.h>

#include <set>
#include <thread>

#include "platform/socket_fixture.h"
#include "support/collector.h"
#include "support/sockets.h"

namespace dvrlink::test {
namespace {

using platform::Completion;
using platform::IoOperation;
using platform::Socket;
using Kind = IoOperation::Kind;

class CompletionPort : public SocketFixture {
protected:
    Connection ConnectAndAssociate() {
        Connection link = Connect();
        EXPECT_TRUE(port_->Associate(link.client));
        return link;
    }

    // Nothing else may be pending on the port, since Wait returns whichever completion comes next.
    Completion Run(Socket& socket, IoOperation& operation) {
        EXPECT_EQ(port_->Post(socket, operation), 0);
        const Completion completion = port_->Wait();
        EXPECT_EQ(completion.operation, &operation);
        return completion;
    }

    /// Runs `body` while several threads hand the completions to `handle`.
    void WithWorkers(const std::function<void(const Completion&)>& handle,
                     const std::function<void()>& body) {
        // These threads are joined when the function returns, so the empty completions must be
        // posted before that. A failed assertion in `body` leaves just that lambda, and the
        // workers are still released.
        std::array<std::jthread, 4> workers;
        for (std::jthread& worker : workers) {
            worker = std::jthread([&] {
                for (Completion completion; (completion = port_->Wait()).operation;) {
                    handle(completion);
                }
            });
        }
        body();
        // An empty completion ends one worker, so it takes as many as there are workers.
        for (size_t count = 0; count < workers.size(); ++count) {
            port_->PostEmpty();
        }
    }

    // The fixture has the same name as the platform's class, hence the qualified type. It outlives
    // the locals of a test body.
    const std::unique_ptr<platform::CompletionPort> port_ = platform::CompletionPort::Create();
};

TEST_F(CompletionPort, SendsAndReceivesOnOneSocketAtOnce) {
    Connection link = ConnectAndAssociate();
    // At 4 MiB the data moves in many partial transfers, with sending and receiving under way
    // together.
    Bytes sent = PatternBytes(4 << 20);
    Bytes echoed(sent.size());
    std::jthread echo([&] {
        Bytes block(50000);
        while (const size_t count = link.server.Receive(block).bytes) {
            link.server.Send(ByteView(block).first(count));
        }
    });

    IoOperation send{.kind = Kind::Send, .buffer = sent};
    IoOperation receive{.kind = Kind::Receive, .buffer = echoed};
    // Two workers may go on with the two operations at the same moment; the lock keeps their calls
    // on the shared socket apart.
    std::mutex socketCalls;
    Collector<int> finished;
    const auto post = [&](IoOperation& operation) {
        const std::lock_guard lock(socketCalls);
        EXPECT_EQ(port_->Post(link.client, operation), 0);
    };
    const auto goOn = [&](const Completion& completion) {
        IoOperation& operation = *completion.operation;
        // A completion may cover part of the buffer, so the rest is posted again. If 50000 of
        // 4194304 bytes arrive, the next receive asks for 4144304. Each operation reports once,
        // when its buffer is used up or it fails.
        operation.buffer = operation.buffer.subspan(completion.bytes);
        operation.buffer.empty() || completion.error ? finished.Add(completion.error) : post(operation);
    };
    WithWorkers(goOn, [&] {
        post(receive);
        post(send);
        EXPECT_THAT(finished.WaitFor(2), testing::ElementsAre(0, 0));
    });
    // Lets the echo thread's receive return 0. Without this the join at the end of the test would
    // wait forever, because the thread is destroyed before the link.
    port_->Close(link.client);
    EXPECT_TRUE(echoed == sent);
}

TEST_F(CompletionPort, AReceiveEndsWhenThePeerCloses) {
    Connection link = ConnectAndAssociate();
    Bytes buffer(16);
    IoOperation receive{.buffer = buffer};
    ASSERT_EQ(port_->Post(link.client, receive), 0);
    link.server.Close();
    const Completion completion = port_->Wait();
    EXPECT_EQ(completion.operation, &receive);
    // No bytes and no error is how an orderly close looks, unlike the failure after a local close.
    EXPECT_EQ(completion.bytes, 0U);
    EXPECT_EQ(completion.error, 0);
}

TEST_F(CompletionPort, ClosingFailsWhatIsPendingAndRefusesMore) {
    Connection link = ConnectAndAssociate();
    Bytes buffer(64 * 1024);
    IoOperation receive{.buffer = buffer};
    IoOperation send{.kind = Kind::Send, .buffer = buffer};
    // Fills the socket until it takes no more, so that the send posted below has to stay pending.
    while (link.client.Send(buffer).outcome == platform::Transfer::Outcome::Done) {
    }
    ASSERT_EQ(port_->Post(link.client, receive), 0);
    ASSERT_EQ(port_->Post(link.client, send), 0);
    port_->Close(link.client);

    const std::array completions{port_->Wait(), port_->Wait()};
    // The two completions may come in either order.
    const bool receiveFirst = completions[0].operation == &receive;
    EXPECT_EQ(completions[receiveFirst ? 0 : 1].operation, &receive);
    EXPECT_EQ(completions[receiveFirst ? 1 : 0].operation, &send);
    EXPECT_NE(completions[receiveFirst ? 0 : 1].error, 0);

    EXPECT_NE(port_->Post(link.client, receive), 0);
    // If the refused operation had left a completion behind, the next Wait would return that
    // instead of this empty one.
    port_->PostEmpty();
    EXPECT_EQ(port_->Wait().operation, nullptr);
}

// Each close races the completion, and the next socket gets the same descriptor.
TEST_F(CompletionPort, AnOperationCompletesOnceAndOnlyWithItsOwnSocketsBytes) {
    constexpr size_t kRounds = 500;
    std::vector<uint32_t> words(kRounds);
    std::vector<IoOperation> receives(kRounds);
    Collector<size_t> completed;
    const auto check = [&](const Completion& completion) {
        // The operation's position in the vector gives its round. The vectors are never resized,
        // so the addresses stay valid.
        const size_t round = completion.operation - receives.data();
        // Losing the race to the close is fine, but success must bring the round's own number.
        // Numbers start at 1 so that an untouched zero never passes for data.
        EXPECT_TRUE(completion.error != 0 || words[round] == round + 1) << round;
        completed.Add(round);
    };
    WithWorkers(check, [&] {
        Socket listener = Listener(At(kLoopback));
        for (uint32_t round = 0; round < kRounds; ++round) {
            Connection link = Connect(listener);
            receives[round].buffer = {reinterpret_cast<uint8_t*>(&words[round]), sizeof(uint32_t)};
            EXPECT_TRUE(port_->Associate(link.client));
            EXPECT_EQ(port_->Post(link.client, receives[round]), 0);
            link.server.Send(Words({round + 1}));
            port_->Close(link.client);
        }
        completed.WaitFor(kRounds);
    });
    // The workers have been joined, so a surplus completion would show up here. 500 entries with
    // 500 distinct rounds mean that none came twice.
    const std::vector<size_t> rounds = completed.Items();
    EXPECT_EQ(rounds.size(), kRounds);
    EXPECT_EQ(std::set(rounds.begin(), rounds.end()).size(), kRounds);
}

TEST_F(CompletionPort, ASocketWithMuchToReadDoesNotStarveAnother) {
    std::array links{ConnectAndAssociate(), ConnectAndAssociate()};
    std::array<std::array<uint8_t, 1>, 2> bytes{};
    std::array receives{IoOperation{.buffer = bytes[0]}, IoOperation{.buffer = bytes[1]}};
    // Each socket has 1000 bytes waiting and is read one byte at a time, so it stays readable
    // throughout the 100 turns.
    for (size_t index : {0, 1}) {
        links[index].server.Send(Bytes(1000));
        ASSERT_TRUE(links[index].client.WaitReadable(kPatienceMs));
        ASSERT_EQ(port_->Post(links[index].client, receives[index]), 0);
    }
    std::array<int, 2> turns{};
    for (int turn = 0; turn < 100; ++turn) {
        const size_t index = port_->Wait().operation - receives.data();
        ++turns.at(index);
        ASSERT_EQ(port_->Post(links[index].client, receives[index]), 0);
    }
    // An even split would be 50 turns each; 40 leaves some slack.
    EXPECT_THAT(turns, testing::Each(testing::Ge(40)));
    // Every turn posted its receive again, so one per socket is still outstanding. Both are
    // collected before their buffers go out of scope.
    port_->Wait();
    port_->Wait();
}

TEST_F(CompletionPort, DatagramsSurviveAnIcmpErrorAndAnyLength) {
    Socket socket = BoundDatagram();
    ASSERT_TRUE(port_->Associate(socket));
    const uint16_t port = socket.LocalEndpoint().value().port;
    UdpSocket peer;
    // These four bytes are the payload of the sends and later the whole room for a receive.
    Bytes buffer = ToBytes("ping");

    // Nobody listens on the discard port.
    for (const uint16_t target : {uint16_t{9}, peer.Port()}) {
        // The first send may draw an ICMP error, which the system can report on a later call. The
        // second send must succeed regardless.
        IoOperation send{.kind = Kind::SendTo, .buffer = buffer, .peer = At(kLoopback, target)};
        EXPECT_EQ(Run(socket, send).bytes, 4U);
    }
    EXPECT_EQ(peer.Receive().value().sender.port, port);

    // An empty datagram completes with 0 bytes and no error, so it is not taken for a close. The
    // last text is cut to its first four bytes without an error.
    for (const std::string text : {"", "abc", "too long"}) {
        ASSERT_TRUE(peer.SendTo(kLoopback, port, ToBytes(text)));
        IoOperation receive{.kind = Kind::ReceiveFrom, .buffer = buffer};
        const Completion completion = Run(socket, receive);
        EXPECT_EQ(completion.error, 0);
        EXPECT_EQ(ToText(ByteView(buffer).first(completion.bytes)), text.substr(0, 4));
        EXPECT_EQ(receive.peer.AddressText(), kLoopback);
        EXPECT_EQ(receive.peer.port, peer.Port());
    }
}

}  // namespace
}  // namespace dvrlink::test

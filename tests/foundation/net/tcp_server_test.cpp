/*
 * Drives a listening socket of the library with plain loopback clients and checks that frames,
 * replies and closes reach the right one. The data callback stores each frame with its client's
 * id, and the tests wait on that collector before they judge a result. A client's id is learned
 * from the first frame it sends, so a test adds its clients before it sends anything else.
 */
#include "foundation/net/tcp_fixture.h"
#include "foundation/net/tcp_server_socket.h"
#include "support/test_clock.h"

namespace dvrlink::test {
namespace {

using Received = std::pair<uint32_t, Bytes>;

struct Server {
    Server() {
        socket->SetCallbacks(nullptr, [this](uint32_t id, ByteSpan frame) {
            frames.Add({id, ToVector(frame)});
        });
        EXPECT_TRUE(socket->Listen(kLoopback, 0));
    }

    /// Returns once the server knows the client.
    std::pair<std::unique_ptr<TcpConnection>, uint32_t> AddClient() {
        auto client = TcpConnection::Connect(kLoopback, socket->GetPort());
        client->Send(EncodeFrame({}));
        // Takes the first collected frame for the new client's, so the collector must be empty on
        // entry. Clearing it afterwards keeps the next call right.
        const uint32_t id = frames.WaitFor(1).at(0).first;
        frames.Clear();
        return {std::move(client), id};
    }

    // The callback writes here, so this is declared first and destroyed last, after the socket and
    // the engine.
    Collector<Received> frames;
    ScopedEngine engine;
    Owned<CTcpSvrSocket> socket{MakeRef<CTcpSvrSocket>()};
};

TEST(TcpServer, KeepsItsClientsApart) {
    Server server;
    const auto [first, firstId] = server.AddClient();
    const auto [second, secondId] = server.AddClient();
    EXPECT_EQ(secondId, firstId + 1);

    const Bytes one = EncodeFrame({.body = PatternBytes(100, 1)});
    const Bytes two = EncodeFrame({.body = PatternBytes(100, 2)});
    // The second client's whole frame arrives between two halves of the first one's. Waiting for
    // it before sending the rest fixes the order of delivery.
    first->Send(ReadBytes(one, 0, 50));
    second->Send(two);
    server.frames.WaitFor(1);
    first->Send(ReadBytes(one, 50));
    EXPECT_EQ(server.frames.WaitFor(2), (std::vector<Received>{{secondId, two}, {firstId, one}}));

    EXPECT_EQ(server.socket->Send(secondId, one), SendResult::Sent);
    EXPECT_EQ(second->Receive(one.size()), one);
    EXPECT_EQ(server.socket->Send(secondId + 1, one), SendResult::Failed);

    testing::internal::CaptureStdout();
    server.socket->StopListen();
    // One for the listening socket and one for each client; the workers may add lines of their own.
    EXPECT_GE(CloseLines(testing::internal::GetCapturedStdout()), 3U);
    EXPECT_TRUE(first->WaitClosed());
    EXPECT_TRUE(second->WaitClosed());
    EXPECT_EQ(TcpConnection::Connect(kLoopback, server.socket->GetPort()), nullptr);
}

TEST(TcpServer, DeliversAllThatAClientSentBeforeItLeftAndThenForgetsIt) {
    Server server;
    auto client = server.AddClient();
    const Received frame{client.second, EncodeFrame({.body = PatternBytes(100000)})};
    for (int i = 0; i < 50; ++i) {
        client.first->Send(frame.second);
    }
    client.first.reset();
    EXPECT_TRUE(server.frames.WaitFor(50) == std::vector(50, frame));
    // The server notices the close in its own time, so the send is repeated until the id is
    // refused.
    EXPECT_TRUE(Eventually([&] { return server.socket->Send(frame.first, {1}) == SendResult::Failed; }));
}

TEST(TcpServer, ClosesOneSilentClientATick) {
    TestClock clock;
    Server server;
    const auto [first, firstId] = server.AddClient();
    const auto [second, secondId] = server.AddClient();

    clock.Advance(40000);
    server.socket->OnTimer();
    EXPECT_EQ(server.socket->Send(firstId, {1}), SendResult::Sent);

    // Now 45001 ms have passed for both clients, yet one tick closes just the first. The send to
    // it at 40000 ms did not count as a sign of life.
    clock.Advance(5001);
    server.socket->OnTimer();
    EXPECT_TRUE(first->WaitClosed());
    EXPECT_EQ(server.socket->Send(secondId, {1}), SendResult::Sent);
    server.socket->OnTimer();
    EXPECT_TRUE(second->WaitClosed());
}

}  // namespace
}  // namespace dvrlink::test

#pragma once

#include <gtest/gtest.h>

#include "platform/socket.h"
#include "support/eventually.h"

namespace dvrlink::test {

constexpr auto kPatienceMs = static_cast<uint32_t>(kPatience.count());

inline platform::Endpoint At(const std::string& address, uint16_t port = 0) {
    return platform::Endpoint::Parse(address, port).value();
}

/// Keeps the socket library started, and makes sockets on loopback.
class SocketFixture : public testing::Test {
protected:
    struct Connection {
        platform::Socket client;  // non-blocking
        platform::Socket server;  // blocking
    };

    SocketFixture() { EXPECT_TRUE(platform::StartSocketLibrary()); }
    ~SocketFixture() override { EXPECT_TRUE(platform::StopSocketLibrary()); }

    static platform::Socket Listener(const platform::Endpoint& local) {
        platform::Socket listener = platform::Socket::Stream(local.family);
        listener.SetBufferSizes(kSmallBuffer, 0);
        EXPECT_TRUE(listener.Bind(local) && listener.Listen(1));
        return listener;
    }

    static Connection Connect(platform::Socket& listener) {
        const platform::Endpoint target = listener.LocalEndpoint().value();
        Connection made{.client = platform::Socket::Stream(target.family)};
        made.client.SetBufferSizes(0, kSmallBuffer);
        EXPECT_TRUE(made.client.SetNonBlocking() && made.client.Connect(target));
        EXPECT_TRUE(made.client.WaitConnected(kPatienceMs));
        platform::Endpoint peer;
        made.server = listener.Accept(peer);
        EXPECT_EQ(peer.port, made.client.LocalEndpoint().value().port);
        return made;
    }

    static Connection Connect(const std::string& address = "127.0.0.1") {
        platform::Socket listener = Listener(At(address));
        return Connect(listener);
    }

    static platform::Socket BoundDatagram(const std::string& address = "127.0.0.1") {
        platform::Socket socket = platform::Socket::Datagram();
        EXPECT_TRUE(socket.Bind(At(address)) && socket.SetNonBlocking());
        return socket;
    }

private:
    static constexpr int kSmallBuffer = 128 * 1024;  // so that a client's sends soon have to wait
};

}  // namespace dvrlink::test

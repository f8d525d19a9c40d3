#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "foundation/net/scoped_engine.h"
#include "foundation/net/tcp_client_socket.h"
#include "simulator/wire_frame.h"
#include "support/collector.h"
#include "support/sockets.h"

namespace dvrlink::test {

/// A client socket of the library, connected to a plain socket of the test. It collects its frames and
/// losses until the test gives it other callbacks.
struct ConnectedPair {
    explicit ConnectedPair(std::string host = kLoopback) : address(std::move(host)) {
        client->SetCallbacks([this](uint32_t socketId) { losses.Add(socketId); }, CollectFrames());
        Connect();
    }

    void Connect() {
        EXPECT_EQ(client->Connect(address, listener.Port(), 20000), ConnectResult::Connected);
        peer = listener.Accept();
    }

    SocketDataCallback CollectFrames() {
        return [this](uint32_t, ByteSpan frame) { frames.Add(ToVector(frame)); };
    }

    std::string address;
    TcpListener listener{address};
    Collector<Bytes> frames;
    Collector<uint32_t> losses;
    Owned<CTcpCliSocket> client{MakeRef<CTcpCliSocket>()};
    std::unique_ptr<TcpConnection> peer;
};

/// How many lines that mark the close of a socket the library printed.
inline size_t CloseLines(std::string_view printed) {
    constexpr std::string_view kLine = "-- DelSocketFromIOCP :";
    size_t count = 0;
    for (size_t at = printed.find(kLine); at != std::string_view::npos; at = printed.find(kLine, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace dvrlink::test

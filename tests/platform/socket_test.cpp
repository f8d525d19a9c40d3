#include "platform/socket.h"

#include "platform/socket_fixture.h"
#include "support/sockets.h"

namespace dvrlink::test {
namespace {

using platform::AddressFamily;
using platform::Endpoint;
using platform::Socket;
using Outcome = platform::Transfer::Outcome;

using PlatformSocket = SocketFixture;

TEST_F(PlatformSocket, ParsesOnlyNumericAddresses) {
    for (const char* text : {"0.0.0.0", "192.168.1.200", "255.255.255.255", "::1", "fe80::1:2%3"}) {
        EXPECT_EQ(At(text).AddressText(), text);
    }
    EXPECT_EQ(At("192.168.1.200").address, (std::array<uint8_t, 16>{192, 168, 1, 200}));
    for (const char* text : {"", "localhost", "1.2.3", "1.2.3.256", "1.2.3.4%1", "::1%", "::1%nowhere"}) {
        EXPECT_FALSE(Endpoint::Parse(text, 0)) << text;
    }
}

TEST_F(PlatformSocket, ResolvesWithinTheFamilyAskedFor) {
    const auto found = platform::Resolve("localhost", AddressFamily::IPv4);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].endpoint.AddressText(), "127.0.0.1");
    EXPECT_EQ(platform::Resolve("10.1.2.3").size(), 1U);
}

TEST_F(PlatformSocket, CarriesAStreamToItsEndAndThenFailsWithoutASignal) {
    for (const char* address : {kLoopback, HasIpv6Loopback() ? kLoopbackV6 : kLoopback}) {
        Connection link = Connect(address);
        Bytes buffer(8);
        EXPECT_FALSE(link.client.WaitReadable(1));
        EXPECT_EQ(link.client.Receive(buffer).outcome, Outcome::WouldBlock);

        EXPECT_EQ(link.server.Send(ToBytes("hello")).bytes, 5U);
        link.server.Close();
        for (const char* expected : {"hello", ""}) {
            ASSERT_TRUE(link.client.WaitReadable(kPatienceMs));
            const platform::Transfer received = link.client.Receive(buffer);
            EXPECT_EQ(received.outcome, Outcome::Done);
            EXPECT_EQ(ToText(ByteView(buffer).first(received.bytes)), expected);
        }
        EXPECT_TRUE(Eventually([&] { return link.client.Send(buffer).outcome == Outcome::Failed; }));
        EXPECT_EQ(link.client.Send(buffer).outcome, Outcome::Failed);
    }
}

TEST_F(PlatformSocket, ReportsARefusedConnection) {
    Socket deaf = Socket::Stream(AddressFamily::IPv4);
    ASSERT_TRUE(deaf.Bind(At(kLoopback)));
    Socket client = Socket::Stream(AddressFamily::IPv4);
    ASSERT_TRUE(client.SetNonBlocking());
    EXPECT_FALSE(client.Connect(deaf.LocalEndpoint().value()) && client.WaitConnected(kPatienceMs));
}

TEST_F(PlatformSocket, AListenerHoldsItsPortAlone) {
    const Socket listener = Listener(At(kLoopback));
    Socket second = Socket::Stream(AddressFamily::IPv4);
    EXPECT_FALSE(second.Bind(listener.LocalEndpoint().value()) && second.Listen(1));
}

TEST_F(PlatformSocket, BindsOnlyToAnAddressOfThisHost) {
    EXPECT_FALSE(Socket::Datagram().Bind(At("198.51.100.77")));
    EXPECT_TRUE(Socket::Datagram().Bind(platform::FirstHostAddress().value()));
}

}  // namespace
}  // namespace dvrlink::test

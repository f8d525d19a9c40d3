// Stands in for the tests that need a network namespace of their own, which Wine cannot give. A datagram that
// leaves by an adapter is also heard on it, so one adapter serves as both ends.

#include <cstdlib>

#include "platform/socket_fixture.h"
#include "support/bytes.h"

namespace dvrlink::test {
namespace {

using platform::Endpoint;
using platform::Socket;

using WindowsAdapter = SocketFixture;

TEST_F(WindowsAdapter, IsListedAndCarriesBroadcastsAndMulticasts) {
    const char* address = std::getenv("DVRLINK_PRIVATE_ADAPTER");
    if (!address) {
        GTEST_SKIP() << "needs the private network of scripts/with-wine";
    }
    const std::vector<Endpoint> adapters = platform::AdapterAddresses();
    ASSERT_EQ(adapters.size(), 1U);
    ASSERT_EQ(adapters[0].AddressText(), address);

    Socket socket = BoundDatagram(address);
    const Endpoint local = socket.LocalEndpoint().value();
    const Endpoint group = At("239.1.2.3", local.port);
    socket.EnableBroadcast();
    ASSERT_TRUE(socket.JoinGroup(group, local));

    for (const Endpoint& target : {At("255.255.255.255", local.port), group}) {
        SCOPED_TRACE(target.AddressText());
        Bytes buffer = ToBytes("anyone?");
        EXPECT_EQ(socket.SendTo(buffer, target).bytes, buffer.size());
        ASSERT_TRUE(socket.WaitReadable(kPatienceMs));
        EXPECT_EQ(socket.Receive(buffer).bytes, buffer.size());
    }
}

}  // namespace
}  // namespace dvrlink::test

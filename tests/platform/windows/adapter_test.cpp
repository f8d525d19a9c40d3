// The adapters of the session's network under Wine, as the platform sees them. A datagram that leaves by an
// adapter is also heard on it.

#include <gmock/gmock.h>

#include "platform/socket_fixture.h"
#include "support/bytes.h"
#include "support/network_namespace.h"

namespace dvrlink::test {
namespace {

using platform::Endpoint;
using platform::Socket;

using WindowsAdapters = SocketFixture;

TEST_F(WindowsAdapters, AreListedInOrderAndCarryBroadcastsAndMulticasts) {
    RunInOwnNetwork([](TestNetwork& network) {
        const std::string addresses[] = {network.AddLink().HostAddress(), network.AddLink().HostAddress()};
        std::vector<std::string> listed;
        for (const Endpoint& adapter : platform::AdapterAddresses()) {
            listed.push_back(adapter.AddressText());
        }
        ASSERT_THAT(listed, testing::ElementsAreArray(addresses));

        for (const std::string& address : addresses) {
            Socket socket = BoundDatagram(address);
            const Endpoint local = socket.LocalEndpoint().value();
            const Endpoint group = At("239.1.2.3", local.port);
            socket.EnableBroadcast();
            ASSERT_TRUE(socket.JoinGroup(group, local));

            for (const Endpoint& target : {At("255.255.255.255", local.port), group}) {
                SCOPED_TRACE(address + " to " + target.AddressText());
                Bytes buffer = ToBytes("anyone?");
                EXPECT_EQ(socket.SendTo(buffer, target).bytes, buffer.size());
                ASSERT_TRUE(socket.WaitReadable(kPatienceMs));
                EXPECT_EQ(socket.Receive(buffer).bytes, buffer.size());
            }
        }
    });
}

}  // namespace
}  // namespace dvrlink::test

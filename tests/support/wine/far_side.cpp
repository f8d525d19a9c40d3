// far_side: makes the sockets of the devices behind an adapter, in their own network namespace, for the tests
// under Wine (far_side_protocol.h). scripts/with-wine starts one in each such namespace. It serves each
// connection on a thread of its own and ends with the process that started it.

#include <sys/prctl.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "support/wine/far_side_protocol.h"

namespace dvrlink::test::far_side {
namespace {

/// A socket and the thread that passes on what it receives. The socket closes before the thread is joined.
struct ForwardedSocket {
    std::unique_ptr<UdpSocket> socket;
    std::jthread forwarder;

    ~ForwardedSocket() {
        if (socket) {
            socket->Close();
        }
    }
};

/// The sockets of one connection. Only the connection's own thread changes them; `sending_` guards the
/// connection's sends, which the forwarders make too.
class Connection {
public:
    explicit Connection(std::unique_ptr<TcpConnection> connection) : connection_(std::move(connection)) {}

    /// Until the test closes the connection.
    void Serve() {
        while (const std::optional<Message> request = ReceiveMessage(*connection_)) {
            bool failed = false;
            std::string failure;
            try {
                Carry(*request);
            } catch (const std::exception& error) {
                failed = true;
                failure = error.what();
            }
            const Bytes body = ByteWriter().U8(failed ? 0 : 1).Raw(ToBytes(failure)).Take();
            Send({Kind::Done, request->socket, body});
        }
    }

private:
    /// Throws what went wrong.
    void Carry(const Message& request) {
        if (request.kind == Kind::Open) {
            Open(request.socket, ToText(ReadBytes(request.body, 2)), ReadU16(request.body, 0));
            return;
        }
        const auto found = sockets_.find(request.socket);
        if (found == sockets_.end()) {
            throw std::runtime_error("no such socket");
        }
        UdpSocket& socket = *found->second.socket;
        switch (request.kind) {
        case Kind::SendTo: {
            const auto [to, datagram] = DecodeAddress(request.body);
            if (!socket.SendTo(to.address, to.port, datagram)) {
                throw std::runtime_error("cannot send to " + to.address);
            }
            break;
        }
        case Kind::SetMulticastInterface:
            socket.SetMulticastInterface(ToText(request.body));
            break;
        case Kind::Close:
            sockets_.erase(found);
            break;
        default:
            throw std::runtime_error("not a request");
        }
    }

    void Open(uint32_t number, const std::string& address, uint16_t port) {
        auto socket = std::make_unique<UdpSocket>(address, port);
        ForwardedSocket& opened = sockets_[number];
        opened.socket = std::move(socket);
        opened.forwarder =
            std::jthread([this, number, &socket = *opened.socket](const std::stop_token& stop) {
                while (!stop.stop_requested()) {
                    if (const std::optional<Datagram> datagram = socket.Receive()) {
                        Send({Kind::Datagram, number,
                              Concat({EncodeAddress(datagram->sender), datagram->bytes})});
                    }
                }
            });
    }

    void Send(const Message& message) {
        const std::lock_guard lock(sending_);
        connection_->Send(EncodeMessage(message));
    }

    const std::unique_ptr<TcpConnection> connection_;
    std::mutex sending_;
    std::map<uint32_t, ForwardedSocket> sockets_;
};

}  // namespace
}  // namespace dvrlink::test::far_side

int main() {
    using namespace dvrlink::test;
    // Ends with the script that started it, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        TcpListener listener("0.0.0.0", far_side::kPort);
        for (;;) {
            if (std::unique_ptr<TcpConnection> connection = listener.Accept()) {
                std::thread([connection = std::move(connection)]() mutable {
                    far_side::Connection(std::move(connection)).Serve();
                }).detach();
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "far_side: " << error.what() << '\n';
        return 1;
    }
}

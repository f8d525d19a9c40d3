#include "foundation/net/transport.h"

#include "foundation/net/completion_key.h"

namespace dvrlink {
namespace {

constexpr int kReceiveBufferBytes = 102400;
constexpr int kSendBufferBytes = 65536;
constexpr uint64_t kFirstUdpPort = 10000;
constexpr uint64_t kUdpPortCount = 10000;

}  // namespace

std::optional<platform::Endpoint> ITPObject::ParseLocalEndpoint(const std::string& address, uint16_t port) {
    return address.empty() ? platform::Endpoint{.port = port} : platform::Endpoint::Parse(address, port);
}

platform::Socket ITPObject::CreateSocket(platform::Socket socket, const platform::Endpoint& local) {
    const bool bind = local.port != 0 || !local.IsWildcard();
    if (socket.IsOpen() && ((bind && !socket.Bind(local)) || !PrepareSocket(socket))) {
        CloseUnwatchedSocket(socket);
    }
    return socket;
}

bool ITPObject::PrepareSocket(platform::Socket& socket) {
    socket.SetBufferSizes(kReceiveBufferBytes, kSendBufferBytes);
    return socket.SetNonBlocking();
}

uint32_t NextConnectionId() {
    static std::atomic<uint32_t> last = 0;
    return ++last;
}

uint16_t NextLocalUdpPort() {
    static std::atomic<uint64_t> handedOut = 0;
    return static_cast<uint16_t>(kFirstUdpPort + ++handedOut % kUdpPortCount);
}

}  // namespace dvrlink

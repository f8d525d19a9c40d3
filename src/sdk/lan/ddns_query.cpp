#include "sdk/lan/ddns_query.h"

#include <string>

#include "foundation/os/clock.h"
#include "platform/socket.h"
#include "sdk/lan/ddns_messages.h"

namespace dvrlink {
namespace {

using platform::AddressFamily;
using platform::Socket;

constexpr uint32_t kReplyWaitMs = 10000;
constexpr size_t kLongestReply = 102400;

/// Keeps the socket library started, which the host may not have done.
class SocketLibraryUse {
public:
    SocketLibraryUse() = default;
    SocketLibraryUse(const SocketLibraryUse&) = delete;
    SocketLibraryUse& operator=(const SocketLibraryUse&) = delete;
    ~SocketLibraryUse() {
        if (started_) {
            platform::StopSocketLibrary();
        }
    }

private:
    bool started_ = platform::StartSocketLibrary();
};

bool ConnectToServer(Socket& socket, const DdnsQuery& query) {
    auto addresses = platform::Resolve(std::string(FieldText(AsBytes(query.server))), AddressFamily::IPv4);
    if (addresses.empty()) {
        return false;
    }
    addresses.front().endpoint.port = query.port;
    return socket.Connect(addresses.front().endpoint);
}

/// Whatever has come when the reply, the connection, the room or the time ends.
ByteVector ReceiveReply(Socket& socket) {
    // The socket's wait knows only real time, so the library's clock is read between short ones.
    constexpr uint32_t kSliceMs = 50;
    ByteVector reply(kLongestReply);
    size_t size = 0;
    for (const uint32_t start = OSGetTickCount(); OSGetTickCount() - start < kReplyWaitMs;) {
        if (!socket.WaitReadable(kSliceMs)) {
            continue;
        }
        const size_t received = socket.Receive(std::span(reply).subspan(size)).bytes;
        size += received;
        if (received == 0 || size == reply.size() || IsDdnsReplyComplete(std::span(reply).first(size))) {
            break;
        }
    }
    reply.resize(size);
    return reply;
}

}  // namespace

std::optional<std::vector<DdnsDeviceRecord>> GetDDNSInfo(const DdnsQuery& query) {
    const auto request = BuildDdnsRequest(query.byUserName != 0, FieldText(AsBytes(query.name)));
    const SocketLibraryUse library;
    Socket socket = Socket::Stream(AddressFamily::IPv4);
    if (!request || !ConnectToServer(socket, query) || socket.Send(*request).bytes != request->size()) {
        return std::nullopt;
    }
    return ParseDdnsReply(ReceiveReply(socket));
}

}  // namespace dvrlink

#include "fuzz/support/library.h"

#include <sanitizer/asan_interface.h>

#include "fuzz/support/require.h"

namespace dvrlink::test {
namespace {

constexpr uint32_t kSessionId = 7;

struct Library {
    Library() {
        NET_SDK_Init([](DvrHandle, auto* address, auto, void*) { RequireReadable(address, 1); }, nullptr);
    }
    ~Library() { NET_SDK_Cleanup(); }
};

bool Answer(uint16_t port, Bytes body, uint8_t mark) {
    const auto request = Network::Instance().TakeRequest(port);
    if (request) {
        WireFrame reply = request->ReplyWith(std::move(body));
        reply.mark1 = mark;
        Network::Instance().Deliver(request->line, EncodeFrame(reply));
    }
    return request.has_value();
}

}  // namespace

void StartLibrary() {
    static const Library library;
}

DvrHandle LogIn(uint16_t port, bool legacy, uint32_t cameraCount) {
    const ScopedPeer device([=] {
        return Answer(port, Words({cameraCount, 0, kWireSuccess, 0, kSessionId, 0}), !legacy);
    });
    const DvrHandle login =
        NET_SDK_Login("127.0.0.1", port, "admin", "secret", nullptr, 0, nullptr, 0, 0, nullptr);
    Require(login != 0, "a login that the device accepts succeeds");
    return login;
}

bool Agree(uint16_t port) {
    return Answer(port, EncodeReply({}), 0);
}

void RequireReadable(const void* data, size_t size) {
    Require(size == 0 || (data && !__asan_region_is_poisoned(const_cast<void*>(data), size)),
            "the host is given readable bytes");
}

}  // namespace dvrlink::test

#include "fuzz/support/network.h"

#include <algorithm>

#include "foundation/net/delivery_pool.h"
#include "foundation/os/never_destroyed.h"
#include "fuzz/support/require.h"
#include "simulator/protocol.h"

namespace dvrlink::test {

struct Line {
    const ITPObject* transport;  // only compared
    Ref<ITPListener> listener;
    uint16_t port;
    bool lost = false;
};

namespace {

constexpr size_t kReceiveSize = 0x8000;
constexpr uint32_t kSocketId = 1;

bool Silence() {
    return false;
}

}  // namespace

WireFrame SentFrame::ReplyWith(Bytes replyBody) const {
    const bool isControl = std::ranges::count(protocol::kControlRequests, command) != 0;
    return {.session = session,
            .requestId = isControl ? requestId + 1 : requestId,
            .camera = camera,
            .command = static_cast<uint16_t>(command + 1),
            .body = std::move(replyBody)};
}

Network& Network::Instance() {
    static NeverDestroyed<Network> network;
    return *network;
}

void Network::Open(const ITPObject& transport, ITPListener& listener, uint16_t port) {
    const std::lock_guard lock(mutex_);
    lines_.push_back(std::make_shared<Line>(Line{&transport, Ref(&listener), port}));
}

bool Network::IsConnected(const ITPObject& transport) {
    const std::lock_guard lock(mutex_);
    const LinePtr line = Find(transport);
    return line && !line->lost;
}

bool Network::Send(const ITPObject& transport, ByteView frame) {
    Require(frame[0] == 0xFF && AnnouncedFrameSize(frame) == frame.size(), "the library sends whole frames");
    const std::lock_guard lock(mutex_);
    const LinePtr line = Find(transport);
    if (!line || line->lost) {
        return false;
    }
    requests_.push_back({DecodeFrame(frame), line});
    return true;
}

void Network::Close(const ITPObject& transport) {
    Ref<ITPListener> releasedAfterTheLock;
    const std::lock_guard lock(mutex_);
    if (const LinePtr line = Find(transport)) {
        std::swap(releasedAfterTheLock, line->listener);
        std::erase(lines_, line);
    }
}

std::vector<LinePtr> Network::LinesTo(uint16_t port) {
    const std::lock_guard lock(mutex_);
    std::vector<LinePtr> lines = lines_;
    std::erase_if(lines, [=](const LinePtr& line) { return line->port != port; });
    return lines;
}

std::optional<SentFrame> Network::TakeRequest(uint16_t port) {
    const std::lock_guard lock(mutex_);
    const auto newest = std::find_if(requests_.rbegin(), requests_.rend(),
                                     [=](const SentFrame& frame) { return frame.line->port == port; });
    if (newest == requests_.rend()) {
        return std::nullopt;
    }
    SentFrame request = std::move(*newest);
    requests_.erase(std::prev(newest.base()));
    return request;
}

void Network::Deliver(const LinePtr& line, ByteView bytes, uint8_t sender) {
    static ByteVector scratch(CDeliveryPool::kBufferSize);
    const ScopedPeer nobody(Silence);
    const Ref<ITPListener> listener = ListenerOf(*line);
    for (size_t offset = 0; offset < bytes.size() && ListenerOf(*line); offset += kReceiveSize) {
        Require(listener->onData(kSocketId, Slice(bytes, offset, kReceiveSize), {.address = {sender}}),
                "a socket whose frames are all taken has room for more");
        while (ListenerOf(*line) && listener->onDealData(kSocketId, scratch)) {
        }
    }
}

void Network::HangUp(const LinePtr& line) {
    const Ref<ITPListener> listener = ListenerOf(*line);
    if (!listener) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        line->lost = true;
    }
    listener->onClose(kSocketId);
}

void Network::Forget(uint16_t port) {
    Require(LinesTo(port).empty(), "every socket is closed in the end");
    const std::lock_guard lock(mutex_);
    std::erase_if(requests_, [=](const SentFrame& frame) { return frame.line->port == port; });
}

LinePtr Network::Find(const ITPObject& transport) const {
    const auto found =
        std::ranges::find_if(lines_, [&](const LinePtr& line) { return line->transport == &transport; });
    return found == lines_.end() ? nullptr : *found;
}

Ref<ITPListener> Network::ListenerOf(const Line& line) {
    const std::lock_guard lock(mutex_);
    return line.lost ? nullptr : line.listener;
}

bool ScopedPeer::Speak() {
    return current_->speak_();
}

}  // namespace dvrlink::test

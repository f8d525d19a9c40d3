#pragma once

#include <optional>

#include "device/channel.h"
#include "device/reply_waiter.h"
#include "device/request.h"

namespace dvrlink {

/// What the device needs to know, beside the request's id, to admit a request and to find it for a reply.
struct RequestRoute {
    DvrChannelType type = DVR_CHANNEL_CONTROL;
    DvrSearchKind searchKind = DVR_SEARCH_REQUEST;
    Snapshot snapshot = Snapshot::None;
    bool endsStream = false;
};

/// One control, search or configuration request that awaits its reply.
class CDvrRequestChannel final : public CDvrChannel {
public:
    CDvrRequestChannel(CDvrDevice& device, const RequestRoute& route, ReplyDecoder decode)
        : CDvrChannel(device, route.type), route_(route), decode_(std::move(decode)) {}

    const RequestRoute& GetRoute() const { return route_; }
    std::optional<DvrReply> Wait(uint32_t milliseconds) { return waiter_.Wait(milliseconds); }
    /// True from the first part of a multi-picture snapshot to its last.
    bool IsCollecting() const { return collecting_; }

private:
    void OnFrame(const DvrCmdHead& /*head*/, ByteSpan body) override {
        auto reply = decode_(body);
        collecting_ = !reply && route_.snapshot == Snapshot::Multiple;
        if (reply) {
            waiter_.Deliver(std::move(*reply));
        }
    }
    void OnClose() override { waiter_.Abandon(); }

    const RequestRoute route_;
    const ReplyDecoder decode_;
    CReplyWaiter waiter_;
    std::atomic<bool> collecting_ = false;
};

}  // namespace dvrlink

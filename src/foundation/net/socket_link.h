#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "foundation/net/completion_key.h"
#include "foundation/net/send_queue.h"
#include "foundation/net/transport.h"

namespace dvrlink {

/// One open socket of a transport, from its registration to its close: it keeps a receive posted, offers
/// what arrives to the transport's listener and queues what is sent. A new connection gets a new link, so
/// nothing of an old one can reach it.
///
/// The receive buffer belongs to whoever is reading: the port, the worker that got the completion or, while
/// `heldBytes_` is set, the delivery thread. Send, Abandon and Close may come from any thread.
///
/// Only the receive finds a loss, when it ends or cannot go on, so that every chunk that it brought is handed
/// over first: a loss that another thread marked could fall between a receive and its hand-over, and then
/// be reported before that chunk's frames.
class CSocketLink final : public IOCPListener {
public:
    /// Registers the socket. With a destination it is a datagram socket. Null when no engine runs.
    static Ref<CSocketLink> Open(ITPObject& transport, platform::Socket socket, uint32_t socketId,
                                 const std::optional<platform::Endpoint>& destination = {});

    CSocketLink(ITPObject& transport, uint32_t socketId,
                const std::optional<platform::Endpoint>& destination);

    /// Begins to receive, and so to report. Called once the transport has filed the link.
    bool Start();
    SendResult Send(uint32_t sendId, CAutoBufferPtr data);
    void Close();

    uint32_t GetId() const { return socketId_; }
    /// True also once it is closed, by its transport or by the engine's stop.
    bool IsLost() const { return lost_ || !key_->IsRegistered(); }
    /// False once it is lost, and from a stream's first failed send or its abandonment on, while its receive
    /// may still go on.
    bool CanSend() const { return !IsLost() && !sends_.IsRefusing(); }
    /// Gives the connection up from outside its receive: refuses further sends and closes the socket, so
    /// that the receive ends and reports the loss, after what it had brought before.
    void Abandon();
    /// Asks for OnLinkDrained. Only for a lost link, to which nothing more is added.
    void ReportWhenDrained();

    /// The tick of the latest receive; nothing before the first, and while reading is held back.
    std::optional<uint32_t> SilentSince() const;
    /// True once a link that can no longer send may be given up without losing what had reached this side
    /// before: the grace since its first failed send has passed, and the system holds nothing unread for it,
    /// or all that it held at an earlier look has been received since. For the ticking thread alone.
    bool HasOutlivedItsSends();
    /// Counts this moment as a receive.
    void MarkReceive();

private:
    void onIOData(size_t bytes) override;
    void onIOClose() override { Lose(); }
    void onIOSendAck(size_t bytes) override;
    bool onIODeal(MutableByteSpan scratch) override;

    bool Offer(size_t bytes);
    size_t OfferAndReadOn(size_t bytes);
    void ContinueReading();
    void Acknowledge(const CSendQueue::Finished& finished);
    /// Gives the link up and reports that to the transport, unless it is lost or closed already.
    void Lose();

    ITPObject& transport_;
    const Ref<ITPListener> listener_;  // contains the transport, and so keeps that alive too
    const uint32_t socketId_;
    const bool isStream_;
    const Ref<CPerIoData> receive_;
    Ref<CPerHandleData> key_;
    CSendQueue sends_;

    std::atomic<size_t> heldBytes_ = 0;  // of a chunk that found no room
    std::atomic<uint64_t> receivedBytes_ = 0;
    std::optional<uint64_t> drainedAt_;  // the count of received bytes that empties the system's buffer
    std::atomic<uint32_t> lastReceive_ = 0;
    std::atomic<bool> hasReceived_ = false;
    std::atomic<bool> lost_ = false;
    std::atomic<bool> reportDrained_ = false;
};

}  // namespace dvrlink

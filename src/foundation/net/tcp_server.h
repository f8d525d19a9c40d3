#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "foundation/net/socket_link.h"
#include "foundation/os/read_write_mutex.h"
#include "foundation/os/thread.h"

namespace dvrlink {

/// Accepts TCP clients on a thread of its own and reports each under a connection id.
///
/// `clientsMutex_` guards `clients_` and is held only to look up or change it. One thread listens and
/// closes; any may send, tick or close a client.
class TPTCPServer final : public ITPObject {
public:
    explicit TPTCPServer(ITPListener& listener) : ITPObject(listener) {}

    /// An empty address listens on all IPv4 interfaces; port 0 lets the system choose.
    bool Listen(const std::string& address, uint16_t port);
    uint16_t GetPort() const { return port_; }

    SendResult Send(uint32_t connectionId, uint32_t sendId, CAutoBufferPtr data);
    /// Closes the first client that has been silent for too long, and reports it.
    void OnTimer();
    /// Neither reports anything. False when there is no such client.
    bool CloseClient(uint32_t connectionId);
    void Close();

private:
    /// The listening socket, which the accept thread shares so that it is never closed under that thread.
    class CAcceptor final : public MirelTools::IReferable {
    public:
        platform::Socket socket;
        std::atomic<bool> stopping = false;
    };

    void OnLinkLost(CSocketLink& link) override { link.ReportWhenDrained(); }
    void OnLinkDrained(CSocketLink& link) override { DropClient(link.GetId()); }

    void AcceptLoop(CAcceptor& acceptor);
    void OnAccept(platform::Socket socket, uint32_t connectionId, const platform::Endpoint& peer);
    void DropClient(uint32_t connectionId);
    Ref<CSocketLink> FindClient(uint32_t connectionId);
    Ref<CSocketLink> FindSilentClient();

    Ref<CAcceptor> acceptor_;
    COSThread acceptThread_;
    uint16_t port_ = 0;

    MirelTools::CReadWriteMutex clientsMutex_;
    std::map<uint32_t, Ref<CSocketLink>> clients_;
};

}  // namespace dvrlink

#include "foundation/net/tcp_server.h"

#include "foundation/net/completion_key.h"
#include "foundation/os/clock.h"

namespace dvrlink {
namespace {

using Lock = MirelTools::CReadWriteMutexLock;

constexpr int kBacklog = 100;
// Not every system wakes a wait on a listening socket when that is shut down.
constexpr uint32_t kAcceptPollMs = 10;
constexpr uint32_t kAcceptStopWaitMs = 1000;

}  // namespace

bool TPTCPServer::Listen(const std::string& address, uint16_t port) {
    const auto local = ParseLocalEndpoint(address, port);
    if (acceptor_ || !local) {
        return false;
    }
    const auto acceptor = MakeRef<CAcceptor>();
    platform::Socket& socket = acceptor->socket;
    socket = CreateSocket(platform::Socket::Stream(local->family), *local);
    if (!socket.IsOpen() || !socket.Listen(kBacklog)) {
        return false;
    }
    port_ = socket.LocalEndpoint().value_or(*local).port;
    if (!acceptThread_.Create([this, acceptor, adapter = Ref(&listener_)] { AcceptLoop(*acceptor); })) {
        return false;
    }
    acceptor_ = acceptor;
    return true;
}

SendResult TPTCPServer::Send(uint32_t connectionId, uint32_t sendId, CAutoBufferPtr data) {
    const auto client = FindClient(connectionId);
    const bool sent = client && client->Send(sendId, std::move(data)) == SendResult::Sent;
    return sent ? SendResult::Sent : SendResult::Failed;
}

void TPTCPServer::OnTimer() {
    if (const auto client = FindSilentClient()) {
        DropClient(client->GetId());
    }
}

bool TPTCPServer::CloseClient(uint32_t connectionId) {
    Lock lock(clientsMutex_, Lock::Write);
    const auto node = clients_.extract(connectionId);
    lock.Unlock();
    if (node) {
        node.mapped()->Close();
    }
    return !node.empty();
}

void TPTCPServer::Close() {
    if (const auto acceptor = std::exchange(acceptor_, nullptr)) {
        acceptor->stopping = true;
        // The accept thread may still be using the socket, so it is closed when that is done with it.
        PrintSocketClose(acceptor->socket);
        acceptor->socket.Shutdown();
        acceptThread_.Finish(kAcceptStopWaitMs);
    }
    Lock lock(clientsMutex_, Lock::Write);
    const auto clients = std::exchange(clients_, {});
    lock.Unlock();
    for (const auto& client : clients) {
        client.second->Close();
    }
}

void TPTCPServer::AcceptLoop(CAcceptor& acceptor) {
    while (!acceptor.stopping) {
        if (!acceptor.socket.WaitReadable(kAcceptPollMs)) {
            continue;
        }
        platform::Endpoint peer;
        if (platform::Socket socket = acceptor.socket.Accept(peer); socket.IsOpen()) {
            OnAccept(std::move(socket), NextConnectionId(), peer);
        } else {
            // Out of descriptors, the waiting client would keep this loop spinning.
            platform::SleepFor(1);
        }
    }
}

void TPTCPServer::OnAccept(platform::Socket socket, uint32_t connectionId, const platform::Endpoint& peer) {
    if (!PrepareSocket(socket) || !listener_.onAccept(connectionId, peer)) {
        CloseUnwatchedSocket(socket);
        return;
    }
    const auto client = CSocketLink::Open(*this, std::move(socket), connectionId);
    if (!client) {
        listener_.onClientClose(connectionId);
        return;
    }
    client->MarkReceive();
    {
        const Lock lock(clientsMutex_, Lock::Write);
        clients_.emplace(connectionId, client);
    }
    if (!client->Start()) {
        DropClient(connectionId);
    }
}

void TPTCPServer::DropClient(uint32_t connectionId) {
    if (CloseClient(connectionId)) {
        listener_.onClientClose(connectionId);
    }
}

Ref<CSocketLink> TPTCPServer::FindClient(uint32_t connectionId) {
    const Lock lock(clientsMutex_, Lock::Read);
    const auto found = clients_.find(connectionId);
    return found == clients_.end() ? nullptr : found->second;
}

Ref<CSocketLink> TPTCPServer::FindSilentClient() {
    const Lock lock(clientsMutex_, Lock::Read);
    for (const auto& client : clients_) {
        const auto silentSince = client.second->SilentSince();
        if (silentSince && OSGetTickCount() - *silentSince > kReceiveTimeoutMs) {
            return client.second;
        }
    }
    return nullptr;
}

}  // namespace dvrlink

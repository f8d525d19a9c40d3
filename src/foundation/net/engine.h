#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "foundation/net/completion_key.h"
#include "foundation/net/delivery_pool.h"
#include "foundation/os/thread.h"
#include "platform/completion_port.h"

namespace dvrlink {

/// Starts the socket library and the one engine of the process, unless that runs already.
bool StartIOCPEngine();
/// Stops the engine for all its users, closing what they left open, then the socket library.
void StopIOCPEngine();

/// Hands a non-blocking socket to the engine. Null, and the socket closed, when no engine runs.
Ref<CPerHandleData> AddSocketToIOCP(platform::Socket socket, Ref<IOCPListener> listener);

/// Drives every socket of the library: its workers finish receives and sends and never wait, its delivery
/// threads pass frames upward and may.
///
/// `keysMutex_` guards `keys_` and is held only to change it. Every key holds a reference,
/// so a stopped engine outlives the last call that can reach it.
class CIOCPEngine final : public MirelTools::IReferable {
public:
    explicit CIOCPEngine(std::unique_ptr<platform::CompletionPort> port) : port_(std::move(port)) {}

    /// False when there is not even one thread of each kind.
    bool Start();
    void Stop();
    /// Takes the socket only when it can watch it; null otherwise.
    Ref<CPerHandleData> Register(platform::Socket& socket, Ref<IOCPListener> listener);

private:
    friend class CPerHandleData;

    int Post(platform::Socket& socket, CPerIoData& record);
    void Forget(const CPerHandleData& key);
    void IOCPWorkerThread();

    const std::unique_ptr<platform::CompletionPort> port_;
    std::list<COSThread> workers_;
    CDeliveryPool deliveries_;
    std::atomic<size_t> pendingOperations_ = 0;

    std::mutex keysMutex_;
    std::unordered_map<const CPerHandleData*, Ref<CPerHandleData>> keys_;
};

}  // namespace dvrlink

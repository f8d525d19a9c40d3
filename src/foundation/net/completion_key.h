#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "foundation/os/auto_buffer.h"
#include "platform/completion_port.h"

namespace dvrlink {

class CIOCPEngine;
class CPerHandleData;

/// Writes the line that marks the close of every socket that the library opened.
void PrintSocketClose(const platform::Socket& socket);
/// Closes a socket that the engine does not watch, with the line that the engine writes for its own.
void CloseUnwatchedSocket(platform::Socket& socket);

/// How the engine reports on one socket.
class IOCPListener : public MirelTools::IReferable {
public:
    /// On a worker: the posted receive brought this many bytes, for a datagram possibly none.
    virtual void onIOData(size_t bytes) = 0;
    /// On a worker: the posted receive failed, or the peer has closed the stream.
    virtual void onIOClose() = 0;
    /// On a worker: the posted send took this many bytes; none when it failed.
    virtual void onIOSendAck(size_t bytes) = 0;
    /// On one delivery thread at a time: pass one frame upward. False when there was none.
    virtual bool onIODeal(MutableByteSpan scratch) = 0;
};

/// One operation and the memory that it works on.
class CPerIoData final : public MirelTools::IReferable, public platform::IoOperation {
public:
    CPerIoData(Kind operationKind, CAutoBufferPtr storage, size_t offset = 0);

private:
    friend class CPerHandleData;

    const CAutoBufferPtr storage_;
    // Both are set from the post to the completion, when the port has only a plain pointer.
    Ref<CPerIoData> self_;
    Ref<CPerHandleData> key_;
};

/// A socket that is registered with the engine.
///
/// `socketMutex_` keeps the socket from being closed under a call and is never held while waiting.
/// `callsMutex_` guards the listener and the count of calls into it. Any thread may enter.
class CPerHandleData final : public MirelTools::IReferable {
public:
    CPerHandleData(Ref<CIOCPEngine> engine, platform::Socket socket, Ref<IOCPListener> listener);
    ~CPerHandleData() override;

    /// 0 when the operation is under way, else the system's error code.
    int Post(CPerIoData& record);

    /// These do not wait, and fail once the socket is closed.
    platform::Transfer Send(ByteSpan bytes);
    platform::Transfer SendTo(ByteSpan bytes, const platform::Endpoint& remote);
    platform::Transfer Receive(MutableByteSpan buffer);
    /// What has arrived and is not received yet; nothing once the socket is closed.
    std::optional<size_t> WaitingBytes();
    void Shutdown(platform::Socket::Ending ending = platform::Socket::Ending::Both);
    /// Closes the socket but stays registered: what is pending completes with an error, and reports so.
    void CloseSocket();

    /// Has a delivery thread call onIODeal until it finds nothing.
    void RequestDelivery();

    /// Closes the socket. No listener call starts afterwards, and those that are running are waited for,
    /// unless the caller is one of them.
    void DelSocketFromIOCP();
    bool IsRegistered() const { return registered_; }

    /// For the workers: reports a finished operation to its listener.
    static void Complete(const platform::Completion& completion);
    /// For the delivery threads: gives the listener one turn. True when it needs another.
    bool Deliver(MutableByteSpan scratch);

private:
    class ListenerCall;

    template <typename Operation>
    platform::Transfer WithSocket(Operation operation);

    const Ref<CIOCPEngine> engine_;

    std::mutex socketMutex_;
    platform::Socket socket_;

    std::mutex callsMutex_;
    std::condition_variable callsEnded_;
    Ref<IOCPListener> listener_;
    unsigned calls_ = 0;
    std::atomic<bool> registered_ = true;

    // Nonzero exactly while the key is queued for delivery or being delivered.
    std::atomic<uint64_t> deliveryRequests_ = 0;
};

}  // namespace dvrlink

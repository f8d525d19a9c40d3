#include "foundation/net/completion_key.h"

#include "foundation/net/engine.h"
#include "foundation/os/print.h"
#include "foundation/os/seam.h"

namespace dvrlink {
namespace {

using Kind = platform::IoOperation::Kind;

// After this many frames a connection goes to the back of the queue, so that a flood starves no other.
constexpr int kFramesPerTurn = 64;
constexpr int kErrorSocketClosed = -1;

thread_local const CPerHandleData* t_keyInCall = nullptr;

void Report(IOCPListener& listener, Kind kind, const platform::Completion& completion) {
    const bool failed = completion.error != 0;
    const bool sending = kind == Kind::Send || kind == Kind::SendTo;
    const bool streamEnded = completion.bytes == 0 && (kind == Kind::Receive || kind == Kind::Send);
    if (streamEnded && !failed) {
        OSDebugPrint("send or receive error:%d----------------type:%d\n", completion.error, sending ? 2 : 1);
    }
    if (sending) {
        listener.onIOSendAck(failed ? 0 : completion.bytes);
    } else if (failed || streamEnded) {
        listener.onIOClose();
    } else {
        listener.onIOData(completion.bytes);
    }
}

}  // namespace

void PrintSocketClose(const platform::Socket& socket) {
    OSPrint("-- DelSocketFromIOCP :%d\n", static_cast<int>(socket.GetHandle()));
}

void CloseUnwatchedSocket(platform::Socket& socket) {
    if (socket.IsOpen()) {
        PrintSocketClose(socket);
        socket.Shutdown();
        socket.Close();
    }
}

CPerIoData::CPerIoData(Kind operationKind, CAutoBufferPtr storage, size_t offset)
    : IoOperation{.kind = operationKind, .buffer = Slice(storage->GetBuffer(), offset)},
      storage_(std::move(storage)) {}

/// Keeps the listener alive, and an unregistration waiting, for a scope. Empty once the key is unregistered.
class CPerHandleData::ListenerCall {
public:
    explicit ListenerCall(CPerHandleData& key) : key_(key) {
        const std::lock_guard lock(key_.callsMutex_);
        listener_ = key_.listener_;
        ++key_.calls_;
        t_keyInCall = &key_;
    }
    ListenerCall(const ListenerCall&) = delete;
    ListenerCall& operator=(const ListenerCall&) = delete;
    ~ListenerCall() {
        t_keyInCall = nullptr;
        const std::lock_guard lock(key_.callsMutex_);
        if (--key_.calls_ == 0) {
            key_.callsEnded_.notify_all();
        }
    }

    IOCPListener* Listener() const { return listener_.Get(); }

private:
    CPerHandleData& key_;
    Ref<IOCPListener> listener_;
};

CPerHandleData::CPerHandleData(Ref<CIOCPEngine> engine, platform::Socket socket, Ref<IOCPListener> listener)
    : engine_(std::move(engine)), socket_(std::move(socket)), listener_(std::move(listener)) {}

CPerHandleData::~CPerHandleData() = default;

int CPerHandleData::Post(CPerIoData& record) {
    const std::lock_guard lock(socketMutex_);
    if (!socket_.IsOpen()) {
        return kErrorSocketClosed;
    }
    record.self_ = Ref(&record);
    record.key_ = Ref(this);
    const int error = engine_->Post(socket_, record);
    if (error != 0) {
        record.key_ = nullptr;
        record.self_ = nullptr;
    }
    return error;
}

template <typename Operation>
platform::Transfer CPerHandleData::WithSocket(Operation operation) {
    const std::lock_guard lock(socketMutex_);
    return socket_.IsOpen() ? operation() : platform::Transfer{.error = kErrorSocketClosed};
}

platform::Transfer CPerHandleData::Send(ByteSpan bytes) {
    return WithSocket([&] { return socket_.Send(bytes); });
}

platform::Transfer CPerHandleData::SendTo(ByteSpan bytes, const platform::Endpoint& remote) {
    return WithSocket([&] { return socket_.SendTo(bytes, remote); });
}

platform::Transfer CPerHandleData::Receive(MutableByteSpan buffer) {
    return WithSocket([&] { return socket_.Receive(buffer); });
}

std::optional<size_t> CPerHandleData::WaitingBytes() {
    const std::lock_guard lock(socketMutex_);
    return socket_.IsOpen() ? socket_.WaitingBytes() : std::nullopt;
}

void CPerHandleData::Shutdown(platform::Socket::Ending ending) {
    const std::lock_guard lock(socketMutex_);
    if (socket_.IsOpen()) {
        socket_.Shutdown(ending);
    }
}

void CPerHandleData::CloseSocket() {
    const std::lock_guard lock(socketMutex_);
    if (socket_.IsOpen()) {
        PrintSocketClose(socket_);
        socket_.Shutdown();
        engine_->port_->Close(socket_);
    }
}

void CPerHandleData::RequestDelivery() {
    if (deliveryRequests_.fetch_add(1) == 0) {
        engine_->deliveries_.Enqueue(Ref(this));
    }
}

void CPerHandleData::DelSocketFromIOCP() {
    Ref<IOCPListener> listener;
    {
        const std::lock_guard lock(callsMutex_);
        listener = std::move(listener_);
        registered_ = false;
    }
    CloseSocket();
    engine_->Forget(*this);
    OSReachSeam("completion_key.unregistered");
    if (t_keyInCall != this) {
        std::unique_lock lock(callsMutex_);
        callsEnded_.wait(lock, [this] { return calls_ == 0; });
    }
}

void CPerHandleData::Complete(const platform::Completion& completion) {
    const Ref<CPerIoData> record = std::move(static_cast<CPerIoData*>(completion.operation)->self_);
    const Ref<CPerHandleData> key = std::move(record->key_);
    const ListenerCall call(*key);
    if (!call.Listener()) {
        return;
    }
    try {
        Report(*call.Listener(), record->kind, completion);
    } catch (const std::bad_alloc&) {
        // The stream has a hole now. Losing the connection says so; going on would not. Only the receive
        // reports the loss, so that it follows what was received: a send's close ends the receive.
        if (record->IsSend()) {
            key->CloseSocket();
        } else {
            key->Shutdown();
            call.Listener()->onIOClose();
        }
    }
}

bool CPerHandleData::Deliver(MutableByteSpan scratch) {
    const uint64_t requests = deliveryRequests_;
    const ListenerCall call(*this);
    for (int frames = 0; frames < kFramesPerTurn; ++frames) {
        try {
            if (!registered_ || !call.Listener()->onIODeal(scratch)) {
                return deliveryRequests_.fetch_sub(requests) != requests;
            }
        } catch (...) {
            // A callback of the host threw, or memory ran out. The thread serves other connections too.
            OSDebugPrint("a frame was lost to an exception\n");
        }
    }
    return true;
}

}  // namespace dvrlink

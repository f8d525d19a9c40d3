#include "platform/completion_port.h"

#include <memory>
#include <utility>

#include "platform/address.h"
#include "platform/windows/kernel_handle.h"
#include "platform/windows/wine.h"

namespace dvrlink::platform {
namespace {

/// What the system uses while an operation is pending. It lives in the operation's `native` bytes.
struct Request : OVERLAPPED {
    explicit Request(IoOperation& posted) : OVERLAPPED{}, operation(&posted) {}

    IoOperation* operation;
    SocketAddress peer;
};
static_assert(sizeof(Request) <= sizeof(IoOperation::native));

/// 0, or SOCKET_ERROR with the reason in the thread's last error. Another thread may have seen the completion
/// before this returns.
int Begin(SOCKET socket, Request* request) {
    const IoOperation& operation = *request->operation;
    SocketAddress& peer = request->peer;
    WSABUF buffer{.len = static_cast<ULONG>(TransferLength(operation.buffer)),
                  .buf = reinterpret_cast<char*>(operation.buffer.data())};
    DWORD flags = 0;
    switch (operation.kind) {
    case IoOperation::Kind::Receive:
        return WSARecv(socket, &buffer, 1, nullptr, &flags, request, nullptr);
    case IoOperation::Kind::ReceiveFrom:
        return WSARecvFrom(socket, &buffer, 1, nullptr, &flags, peer.Get(), &peer.length, request, nullptr);
    case IoOperation::Kind::Send:
        return WSASend(socket, &buffer, 1, nullptr, 0, request, nullptr);
    case IoOperation::Kind::SendTo:
        break;
    }
    peer = SocketAddress(operation.peer);
    return WSASendTo(socket, &buffer, 1, nullptr, 0, peer.Get(), peer.length, request, nullptr);
}

/// Any thread enters; the system does the locking.
class KernelPort final : public CompletionPort {
public:
    explicit KernelPort(KernelHandle handle) : handle_(std::move(handle)) {}

    bool Associate(Socket& socket) override {
        return socket.IsOpen() &&
               CreateIoCompletionPort(reinterpret_cast<HANDLE>(socket.GetHandle()), handle_.get(), 0, 0);
    }

    int Post(Socket& socket, IoOperation& operation) override {
        const bool receives = !operation.IsSend();
        Request* request = std::construct_at(reinterpret_cast<Request*>(operation.native.data()), operation);
        if (wine_) {
            wine_->Add(*request, Native(socket));
        }
        const int error = Begin(Native(socket), request) == 0 ? 0 : WSAGetLastError();
        // A datagram that was cut to fit is reported here, and completes all the same.
        if (error == 0 || error == WSA_IO_PENDING || (receives && error == WSAEMSGSIZE)) {
            return 0;
        }
        if (wine_) {
            wine_->Remove(*request);
        }
        return error;
    }

    void Close(Socket& socket) override {
        if (wine_) {
            wine_->CancelAll(Native(socket));
        }
        socket.Close();
    }

    Completion Wait() override {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        const bool succeeded = GetQueuedCompletionStatus(handle_.get(), &bytes, &key, &overlapped, INFINITE);
        const DWORD error = succeeded ? 0 : GetLastError();
        if (!overlapped) {
            return {};
        }
        const Request& request = *static_cast<Request*>(overlapped);
        if (wine_) {
            wine_->Remove(request);
        }
        if (request.operation->kind == IoOperation::Kind::ReceiveFrom) {
            request.operation->peer = ToEndpoint(request.peer.Get());
        }
        return {request.operation, bytes, error == ERROR_MORE_DATA ? 0 : static_cast<int>(error)};
    }

    void PostEmpty() override { PostQueuedCompletionStatus(handle_.get(), 0, 0, nullptr); }

private:
    const KernelHandle handle_;
    const std::unique_ptr<WineRequests> wine_ = RunsUnderWine() ? std::make_unique<WineRequests>() : nullptr;
};

}  // namespace

std::unique_ptr<CompletionPort> CompletionPort::Create() {
    KernelHandle handle(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 0));
    return handle ? std::make_unique<KernelPort>(std::move(handle)) : nullptr;
}

}  // namespace dvrlink::platform

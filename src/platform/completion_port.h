#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/socket.h"

namespace dvrlink::platform {

/// One asynchronous operation. It and its buffer belong to the port from the post until the completion.
struct IoOperation {
    enum class Kind { Receive, ReceiveFrom, Send, SendTo };

    bool IsSend() const { return kind == Kind::Send || kind == Kind::SendTo; }

    Kind kind = Kind::Receive;
    std::span<uint8_t> buffer;
    Endpoint peer;                                  // filled by ReceiveFrom, read by SendTo
    alignas(8) std::array<std::byte, 96> native{};  // for the port's own use
};

struct Completion {
    IoOperation* operation = nullptr;  // null for an empty completion
    size_t bytes = 0;                  // a send may finish with part of its buffer
    int error = 0;                     // the system's code; 0 on success
};

/// Runs socket operations in the background and hands their results to the threads that wait on it.
///
/// Every operation that was posted yields exactly one completion, never on the posting call's stack. A
/// socket has at most one receive and one send pending. Calls about one socket must not overlap; all others
/// may.
class CompletionPort {
public:
    /// Null when the system refuses.
    static std::unique_ptr<CompletionPort> Create();
    virtual ~CompletionPort() = default;

    /// Takes on a non-blocking socket. Its own Send and Receive stay usable while no operation of that
    /// direction is pending.
    virtual bool Associate(Socket& socket) = 0;
    /// 0 when the operation is under way, else the system's error code.
    virtual int Post(Socket& socket, IoOperation& operation) = 0;
    /// Closes an associated socket. Its pending operations complete with an error.
    virtual void Close(Socket& socket) = 0;

    virtual Completion Wait() = 0;
    /// Makes one Wait return an empty completion.
    virtual void PostEmpty() = 0;
};

}  // namespace dvrlink::platform

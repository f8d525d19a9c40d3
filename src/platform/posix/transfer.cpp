#include "platform/posix/transfer.h"

#include <array>
#include <cstring>

#include "platform/address.h"
#include "platform/posix/retry.h"

namespace dvrlink::platform {
namespace {

template <typename Call>
Transfer Attempt(Call call) {
    const ssize_t count = RetryInterrupted(call);
    if (count >= 0) {
        return {.outcome = Transfer::Outcome::Done, .bytes = static_cast<size_t>(count)};
    }
    return {.outcome = errno == EAGAIN ? Transfer::Outcome::WouldBlock : Transfer::Outcome::Failed,
            .error = errno};
}

/// A connected datagram socket reports the ICMP answer to an earlier send through its next receive.
bool IsIcmpError(int error) {
    return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH;
}

Transfer SendFrom(int descriptor, std::span<const uint8_t> bytes, const Endpoint& remote,
                  const std::optional<Endpoint>& source) {
    SocketAddress address(remote);
    iovec payload{.iov_base = const_cast<uint8_t*>(bytes.data()), .iov_len = bytes.size()};
    msghdr message{
        .msg_name = address.Get(), .msg_namelen = address.length, .msg_iov = &payload, .msg_iovlen = 1};

    alignas(cmsghdr) std::array<std::byte, CMSG_SPACE(sizeof(in_pktinfo))> control{};
    if (source) {
        const cmsghdr header{
            .cmsg_len = CMSG_LEN(sizeof(in_pktinfo)), .cmsg_level = IPPROTO_IP, .cmsg_type = IP_PKTINFO};
        const in_pktinfo origin{.ipi_spec_dst = ToIPv4Address(*source)};
        std::memcpy(control.data(), &header, sizeof header);
        std::memcpy(control.data() + CMSG_LEN(0), &origin, sizeof origin);
        message.msg_control = control.data();
        message.msg_controllen = control.size();
    }
    return Attempt([&] { return sendmsg(descriptor, &message, MSG_NOSIGNAL); });
}

}  // namespace

Transfer SendBytes(int descriptor, std::span<const uint8_t> bytes) {
    return Attempt([&] { return send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
}

Transfer SendDatagram(int descriptor, std::span<const uint8_t> bytes, const Endpoint& remote,
                      const std::optional<Endpoint>& source) {
    const Transfer transfer = SendFrom(descriptor, bytes, remote, source);
    // Without a default route, as on a network of cameras alone, Linux picks no interface for a broadcast.
    if (transfer.error == ENETUNREACH && !source && ToIPv4Address(remote).s_addr == INADDR_BROADCAST) {
        return SendFrom(descriptor, bytes, remote, FirstHostAddress());
    }
    return transfer;
}

Transfer ReceiveBytes(int descriptor, std::span<uint8_t> buffer) {
    return Attempt([&] { return recv(descriptor, buffer.data(), buffer.size(), 0); });
}

Transfer ReceiveDatagram(int descriptor, std::span<uint8_t> buffer, Endpoint& sender) {
    SocketAddress address;
    Transfer transfer;
    do {
        transfer = Attempt([&] {
            return recvfrom(descriptor, buffer.data(), buffer.size(), 0, address.Get(), &address.length);
        });
    } while (IsIcmpError(transfer.error));
    sender = ToEndpoint(address.Get());
    return transfer;
}

}  // namespace dvrlink::platform

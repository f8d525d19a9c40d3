#pragma once

#include <cstdint>
#include <optional>

#include "support/bytes.h"
#include "support/sockets.h"

// Under Wine every socket is made by the Wine server, in the one network namespace of the whole session. So
// the sockets of the devices behind an adapter are made by far_side, a Linux program in the devices' own
// namespace, at a test's request over a TCP connection to it. A socket lives as long as that connection.
namespace dvrlink::test::far_side {

/// Where far_side listens on each of its addresses.
constexpr uint16_t kPort = 7000;

enum class Kind : uint8_t {
    // The requests, each answered by a Done. A SendTo's body is an address block and the datagram.
    Open = 1,  // u16 port, then the address
    SendTo = 2,
    SetMulticastInterface = 3,  // the address
    Close = 4,
    // From far_side.
    Done = 100,      // u8 1 on success; else 0, then what went wrong
    Datagram = 101,  // the sender's address block, then the datagram
};

/// On the wire: u32 size of the rest, u8 kind, u32 number of the socket, body.
struct Message {
    Kind kind{};
    uint32_t socket = 0;
    Bytes body;
};

inline Bytes EncodeMessage(const Message& message) {
    return ByteWriter()
        .U32(static_cast<uint32_t>(5 + message.body.size()))
        .U8(static_cast<uint8_t>(message.kind))
        .U32(message.socket)
        .Raw(message.body)
        .Take();
}

/// Waits however long; nothing once the connection has ended.
inline std::optional<Message> ReceiveMessage(TcpConnection& connection) {
    constexpr Milliseconds kForever = std::chrono::hours(24 * 365);
    const Bytes size = connection.Receive(4, kForever);
    const Bytes rest = size.size() == 4 ? connection.Receive(ReadU32(size, 0), kForever) : Bytes();
    if (rest.size() < 5 || rest.size() != ReadU32(size, 0)) {
        return std::nullopt;
    }
    return Message{static_cast<Kind>(rest[0]), ReadU32(rest, 1), ReadBytes(rest, 5)};
}

/// u16 port, u8 size of the address, the address's text.
inline Bytes EncodeAddress(const SocketAddress& address) {
    return ByteWriter()
        .U16(address.port)
        .U8(static_cast<uint8_t>(address.address.size()))
        .Raw(ToBytes(address.address))
        .Take();
}

/// The address block at the start of a body, and the bytes that follow it.
inline std::pair<SocketAddress, Bytes> DecodeAddress(ByteView body) {
    const size_t size = ReadBytes(body, 2, 1).at(0);
    return {{ToText(ReadBytes(body, 3, size)), ReadU16(body, 0)}, ReadBytes(body, 3 + size)};
}

}  // namespace dvrlink::test::far_side

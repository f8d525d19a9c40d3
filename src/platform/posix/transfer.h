#pragma once

#include <optional>
#include <span>

#include "platform/socket.h"

// The sends and receives that a socket and the completion port share.
namespace dvrlink::platform {

Transfer SendBytes(int descriptor, std::span<const uint8_t> bytes);
/// With a `source`, the datagram bears that address whatever the socket is bound to.
Transfer SendDatagram(int descriptor, std::span<const uint8_t> bytes, const Endpoint& remote,
                      const std::optional<Endpoint>& source);

Transfer ReceiveBytes(int descriptor, std::span<uint8_t> buffer);
Transfer ReceiveDatagram(int descriptor, std::span<uint8_t> buffer, Endpoint& sender);

}  // namespace dvrlink::platform

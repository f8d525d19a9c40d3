#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dvrlink/lan.h"
#include "foundation/os/bytes.h"
#include "foundation/os/result.h"

// The frames of the LAN search and set-up. A broadcaster also hears its own requests and those of other
// hosts, so the parsers give nothing for a frame that is not the reply they look for.
namespace dvrlink {

constexpr uint16_t kLanSearchCommand = 1530;
constexpr uint16_t kLanNetConfigCommand = 1532;
constexpr uint16_t kLanInitDevCommand = 1534;

ByteVector BuildSearchRequest(bool factoryMode);

/// A flag in the record's word moves to the header, and so leaves the caller's record too.
ByteVector BuildNetConfigRequest(LanNetConfig& config);

/// NET_SDK_PARAMETER_ERROR when the enciphered password does not fit its field, NET_SDK_NOT_SUPPORT
/// without a key text.
Result<ByteVector> BuildInitDevRequest(LanInitDevParam settings, std::string_view keyText);

struct SearchReply {
    LanDeviceRecord record{};
    bool hasRecord = false;  // else the body had another size, and the record is zero
};

std::optional<SearchReply> ParseSearchReply(ByteSpan frame);

/// The device's verdict on a set-up request with the given command.
std::optional<SdkErrorCode> ParseSetupReply(ByteSpan frame, uint16_t command);

}  // namespace dvrlink

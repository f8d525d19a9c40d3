#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device/device.h"
#include "foundation/os/result.h"

namespace dvrlink {

struct LoginRequest {
    std::string address;  // a host name or a numeric address of either family
    uint16_t port = 0;
    std::string userName;  // in UTF-8
    std::string_view password;
    uint32_t mode = 0;
    uint32_t timeoutMs = 0;
    uint32_t tries = 0;
    std::string localAddress;  // for IPv4; may be empty
};

/// Connects and logs in. An address that leads nowhere fails without a code: with NET_SDK_NOERROR.
Result<Ref<CDvrDevice>> ConnectAndLogin(const LoginRequest& request);

/// What a login reply, header included, says of the device, or why the login failed.
Result<DvrLoginInfo> ParseLoginReply(ByteSpan frame);

}  // namespace dvrlink

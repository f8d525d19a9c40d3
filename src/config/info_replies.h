#pragma once

#include <cstdint>
#include <optional>

#include "config/config_target.h"
#include "device/reply.h"

namespace dvrlink {

/// Which block of information a device is asked for.
using DeviceInfoType = uint32_t;
constexpr DeviceInfoType kInfoDevice = 0;
constexpr DeviceInfoType kInfoOem = 4;
constexpr DeviceInfoType kInfoBps = 5;

std::optional<DvrReply> DecodeInfoReply(DeviceInfoType type, ByteSpan body, const DeviceTraits& device);

}  // namespace dvrlink

#pragma once

#include <cstdint>

#include "dvrlink/errors.h"

namespace dvrlink {

constexpr uint32_t kStatusSuccess = 100;

/// The library's code for a device's refusal; NET_SDK_UNKNOWN_ERROR for a status without one.
SdkErrorCode TranslateDeviceError(uint32_t status);

inline SdkErrorCode JudgeStatus(uint32_t status) {
    return status == kStatusSuccess ? SdkErrorCode{NET_SDK_NOERROR} : TranslateDeviceError(status);
}

}  // namespace dvrlink

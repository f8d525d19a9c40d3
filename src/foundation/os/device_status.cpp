#include "foundation/os/device_status.h"

namespace dvrlink {
namespace {

struct DeviceError {
    uint32_t status;
    SdkErrorCode code;
};

constexpr DeviceError kDeviceErrorTable[] = {
    {101, NET_SDK_UNKNOWN_ERROR}, {102, NET_SDK_NOT_SUPPORT},       {103, NET_SDK_DEV_103},
    {104, NET_SDK_DEV_208},       {106, NET_SDK_DEV_203},           {107, NET_SDK_DEV_107},
    {108, NET_SDK_TIMEOUT},       {109, NET_SDK_NO_FILE},           {112, NET_SDK_DEV_112},
    {121, NET_SDK_DEV_121},       {150, NET_SDK_DEV_603},           {202, NET_SDK_DEV_202},
    {203, NET_SDK_DEV_203},       {205, NET_SDK_DEV_205},           {206, NET_SDK_DEV_206},
    {207, NET_SDK_DEV_207},       {208, NET_SDK_DEV_208},           {209, NET_SDK_DEV_209},
    {210, NET_SDK_DEV_210},       {211, NET_SDK_DEV_211},           {212, NET_SDK_DEV_212},
    {213, NET_SDK_DEV_213},       {214, NET_SDK_DEV_214},           {215, NET_SDK_DEV_215},
    {216, NET_SDK_DEV_216},       {217, NET_SDK_DEV_217},           {218, NET_SDK_DEV_218},
    {531, NET_SDK_DEV_531},       {533, NET_SDK_DEV_533},           {602, NET_SDK_DEV_602},
    {603, NET_SDK_DEV_603},       {604, NET_SDK_CREATE_FILE_ERROR}, {605, NET_SDK_DEV_605},
    {606, NET_SDK_DEV_606},       {609, NET_SDK_DEV_609},
};

}  // namespace

SdkErrorCode TranslateDeviceError(uint32_t status) {
    for (const DeviceError& error : kDeviceErrorTable) {
        if (error.status == status) {
            return error.code;
        }
    }
    return NET_SDK_UNKNOWN_ERROR;
}

}  // namespace dvrlink

#include "sdk/exports/gate.h"

using namespace dvrlink;

namespace {

/// The gate of these exports, in which a bad argument alone leaves the last error as it is.
template <typename Request>
DvrBool Ask(DvrHandle login, std::initializer_list<const void*> required, Request request) {
    return WithDevice(login, [&](CDvrDevice& device) {
        const bool missing = std::ranges::find(required, nullptr) != required.end();
        const SdkErrorCode code = missing ? NET_SDK_PARAMETER_ERROR : request(device);
        return code == NET_SDK_PARAMETER_ERROR ? kFalse : AsBoolClearingError(code);
    });
}

MutableByteSpan HostBuffer(void* buffer, size_t size) {
    return {static_cast<uint8_t*>(buffer), size};
}

}  // namespace

DvrBool NET_SDK_MakeKeyFrame(DvrHandle login, uint32_t camera, uint32_t streamKind) {
    return Ask(login, {},
               [&](CDvrDevice& device) { return CDevControl::MakeKeyFrame(device, camera, streamKind); });
}

DvrBool NET_SDK_CatchPic(DvrHandle login, int32_t captureChannel, const char* fileName) {
    return Ask(login, {fileName},
               [&](CDvrDevice& device) { return CDevControl::CatchPic(device, captureChannel, fileName); });
}

DvrBool NET_SDK_CatchPicInBuffer(DvrHandle login, int32_t captureChannel, void* buffer, int32_t size,
                                 uint32_t* length) {
    return Ask(login, {buffer, length}, [&](CDvrDevice& device) {
        const auto capacity = static_cast<size_t>(std::max(size, 0));
        return CDevControl::CatchPicInBuffer(device, captureChannel, HostBuffer(buffer, capacity), *length);
    });
}

DvrBool NET_SDK_SerialWrite(DvrHandle login, uint32_t serialType, const void* data, uint32_t length) {
    return Ask(login, {data}, [&](CDvrDevice& device) {
        return CDevControl::SerialWrite(device, serialType, {static_cast<const uint8_t*>(data), length});
    });
}

DvrBool NET_SDK_SerialRead(DvrHandle login, uint32_t serialType, void* buffer, uint32_t size,
                           uint32_t* length) {
    return Ask(login, {buffer, length}, [&](CDvrDevice& device) {
        return CDevControl::SerialRead(device, serialType, HostBuffer(buffer, size), *length);
    });
}

DvrBool NET_SDK_GetMusicConfig(DvrHandle login, void* buffer, uint32_t size, uint32_t* length,
                               uint32_t /*unused*/) {
    return Ask(login, {buffer, length}, [&](CDvrDevice& device) {
        return CDevControl::GetMusicConfig(device, HostBuffer(buffer, size), *length);
    });
}

DvrBool NET_SDK_SetMusicConfig(DvrHandle login, uint32_t subType, const void* setting, uint32_t /*unused1*/,
                               uint32_t /*unused2*/) {
    return Ask(login, {setting}, [&](CDvrDevice& device) {
        return CDevControl::SetMusicConfig(device, subType, *static_cast<const DvrMusicSetting*>(setting));
    });
}

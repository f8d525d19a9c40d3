#include "sdk/exports/gate.h"
#include "sdk/lan/ddns_query.h"

using namespace dvrlink;

namespace {

LanBinding ToBinding(const char* localAddress, uint32_t port) {
    return {localAddress ? localAddress : "", static_cast<uint16_t>(port)};
}

}  // namespace

DvrBool NET_SDK_SearchDevice(uint8_t* buffer, uint32_t bufferSize, uint32_t* filled, uint32_t waitMs,
                             const char* localAddress, uint32_t port) {
    return Guarded([&] {
        if (!buffer || !filled) {
            return AsBool(NET_SDK_PARAMETER_ERROR);
        }
        *filled = 0;
        const auto size =
            Manager().GetLan().SearchDevice({buffer, bufferSize}, waitMs, ToBinding(localAddress, port));
        if (size) {
            *filled = static_cast<uint32_t>(*size);
        }
        return AsBool(size.Error());
    });
}

DvrBool NET_SDK_StartSearch(SearchDeviceCallBack callback, void* user, const char* localAddress,
                            uint32_t port) {
    const auto report = [callback, user](const LanDeviceRecord& record) {
        if (callback) {
            callback(record.data, user);
        }
    };
    return Guarded(
        [&] { return AsBool(Manager().GetLan().StartSearch(report, ToBinding(localAddress, port))); });
}

DvrBool NET_SDK_StopSearch() {
    return Guarded([] {
        Manager().GetLan().StopSearch();
        return kTrue;
    });
}

SdkErrorCode NET_SDK_SetConfigOverNet(uint32_t type, uint32_t /*unused*/, LanNetConfig* config, uint32_t size,
                                      uint32_t waitMs, const char* localAddress, uint32_t port) {
    const auto call = [&]() -> SdkErrorCode {
        if (!config || type != NET_SDK_LAN_NET_CONFIG) {
            return NET_SDK_PARAMETER_ERROR;
        }
        if (size != sizeof(*config)) {
            return NET_SDK_OPERATION_ERROR;
        }
        return Manager().GetLan().SetConfigOverNet(*config, waitMs, ToBinding(localAddress, port));
    };
    return AsValue(Guarded(call, NET_SDK_MEMORY_ERROR));
}

SdkErrorCode NET_SDK_SetInitDev(uint32_t type, uint32_t /*unused*/, const LanInitDevParam* settings,
                                uint32_t size, uint32_t waitMs) {
    const auto call = [&]() -> SdkErrorCode {
        if (!settings) {
            return NET_SDK_PARAMETER_ERROR;
        }
        if (type != NET_SDK_LAN_INIT_DEV || size != sizeof(*settings)) {
            return NET_SDK_OPERATION_ERROR;
        }
        return Manager().GetLan().SetInitDev(*settings, waitMs);
    };
    return AsValue(Guarded(call, NET_SDK_MEMORY_ERROR));
}

DvrBool NET_SDK_GetDDNSInfo(const DdnsQuery* query, DdnsDeviceRecord* records, int32_t capacity,
                            int32_t* count) {
    return Guarded([&] {
        if (!query || !records || !count || *count < 0) {
            return kFalse;
        }
        const auto devices = GetDDNSInfo(*query);
        if (!devices) {
            return kFalse;
        }
        for (auto device = devices->begin(); device != devices->end() && *count < capacity; ++device) {
            records[(*count)++] = *device;
        }
        return kTrue;
    });
}

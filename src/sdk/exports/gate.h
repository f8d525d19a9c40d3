#pragma once

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <type_traits>

#include "dvrlink.h"
#include "sdk/last_error.h"
#include "sdk/manager.h"

// The way through every export: screen the handle, look it up, call, convert the result.

namespace dvrlink {

constexpr DvrBool kTrue = 1;
constexpr DvrBool kFalse = 0;

inline CSdkManager& Manager() {
    return CSdkManager::Instance();
}

struct HandleRange {
    DvrHandle first;
    DvrHandle last;
};

/// The ranges differ from export to export, and each is part of the interface.
inline bool IsReserved(DvrHandle handle, std::initializer_list<HandleRange> ranges) {
    return std::ranges::any_of(
        ranges, [=](HandleRange range) { return handle >= range.first && handle <= range.last; });
}

/// Runs the body of an export. An exception becomes the last error and the result `failed`.
template <typename Body, typename R = std::invoke_result_t<Body>>
R Guarded(Body body, std::type_identity_t<R> failed = {}) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        LastError() = NET_SDK_MEMORY_ERROR;
    } catch (...) {
        // The unwinding of a host's thread that was cancelled is no C++ exception, and must run its course.
        if (!std::current_exception()) {
            throw;
        }
        LastError() = NET_SDK_UNKNOWN_ERROR;
    }
    return failed;
}

/// Runs the body of an export on a logged-in device, which stays alive even if it is logged out meanwhile.
/// Any other handle gives NET_SDK_INVALID_HANDLE as the last error and the result `failed`.
template <typename Body, typename R = std::invoke_result_t<Body, CDvrDevice&>>
R WithDevice(DvrHandle login, Body body, std::type_identity_t<R> failed = {}) {
    const auto lookUpAndCall = [&]() -> R {
        const auto device = Manager().LookupUser(login);
        if (!device) {
            LastError() = NET_SDK_INVALID_HANDLE;
            return failed;
        }
        return body(*device);
    };
    return Guarded(lookUpAndCall, failed);
}

/// The value as it is; a negative one also becomes the last error.
inline int32_t AsValue(int32_t value) {
    if (value < 0) {
        LastError() = value;
    }
    return value;
}

/// TRUE, or FALSE with the code as the last error.
inline DvrBool AsBool(SdkErrorCode code) {
    return AsValue(code) < 0 ? kFalse : kTrue;
}

/// The same, for the exports whose success clears the last error.
inline DvrBool AsBoolClearingError(SdkErrorCode code) {
    LastError() = code;
    return AsBool(code);
}

/// 1, or the code, which also becomes the last error.
inline int32_t AsOneOrCode(SdkErrorCode code) {
    return AsValue(code) < 0 ? code : 1;
}

/// The handle, or 0. A failure without a code leaves the last error alone.
inline DvrHandle AsHandle(const Result<DvrHandle>& result) {
    AsValue(result.Error());
    return result ? *result : 0;
}

/// The same, for the exports whose success clears the last error.
inline DvrHandle AsHandleClearingError(const Result<DvrHandle>& result) {
    if (result) {
        LastError() = NET_SDK_NOERROR;
    }
    return AsHandle(result);
}

}  // namespace dvrlink

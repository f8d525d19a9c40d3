#include <cstdlib>
#include <cstring>

#include "foundation/crypto/md5.h"
#include "foundation/os/text.h"
#include "sdk/exports/gate.h"

using namespace dvrlink;

namespace {

constexpr size_t kLongestUserName = 64;

}  // namespace

DvrBool NET_SDK_Init(ExceptionCallBack callback, void* user) {
    return Guarded(
        [&] {
            Manager().Init(callback, user);
            return kTrue;
        },
        kTrue);
}

DvrBool NET_SDK_Cleanup() {
    return Guarded([] {
        Manager().Cleanup();
        return AsBoolClearingError(NET_SDK_NOERROR);
    });
}

SdkErrorCode NET_SDK_GetLastError() {
    return LastError();
}

DvrBool NET_SDK_SetConnectTime(uint32_t timeoutMs, uint32_t tries) {
    return Guarded([&] {
        Manager().SetConnectTime(timeoutMs, tries);
        return kTrue;
    });
}

DvrHandle NET_SDK_Login(const char* address, uint16_t port, const char* userName, const char* password,
                        DvrDeviceInfo* information, uint32_t mode, SdkErrorCode* error, uint32_t timeoutMs,
                        uint32_t tries, const char* localAddress) {
    return Guarded([&] {
        if (!Manager().IsInitialised()) {
            return AsHandle(Failure{NET_SDK_NOT_INIT});
        }
        if (!address || !userName || !password || std::strlen(userName) > kLongestUserName) {
            return AsHandle(Failure{NET_SDK_PARAMETER_ERROR});
        }
        const auto login = Manager().Login({.address = address,
                                            .port = port,
                                            .userName = AnsiToUtf8(userName),
                                            .password = password,
                                            .mode = mode,
                                            .timeoutMs = timeoutMs,
                                            .tries = tries,
                                            .localAddress = localAddress ? localAddress : ""},
                                           information);
        if (error && (login || login.Error() != NET_SDK_NOERROR)) {
            *error = login.Error();
        }
        return login ? *login : 0;
    });
}

DvrBool NET_SDK_Logout(DvrHandle login) {
    if (IsReserved(login, {{0, 1000}, {3001, 5000}})) {
        return kTrue;
    }
    return Guarded([&] { return AsBool(Manager().Logout(login)); });
}

int32_t NET_SDK_Free(void* buffer) {
    std::free(buffer);
    return 0;
}

void NET_SDK_MD5Encrypt(char* digest, const char* text) {
    Guarded([&] {
        if (digest && text) {
            std::ranges::copy(MD5Encrypt(text), digest);
        }
        return 0;
    });
}

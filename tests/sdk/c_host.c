/* Compiled as strict C99, with nothing included before the library's header. */
#include <dvrlink.h>

SdkErrorCode LogInFromC(const char* address, uint16_t port, DvrDeviceInfo* information) {
    SdkErrorCode error = NET_SDK_FAILED;
    NET_SDK_Init(0, 0);
    NET_SDK_Logout(NET_SDK_Login(address, port, "admin", "secret", information, 0, &error, 20000, 0, 0));
    NET_SDK_Cleanup();
    return error;
}

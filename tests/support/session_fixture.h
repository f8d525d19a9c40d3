#pragma once

#include <gtest/gtest.h>

#include "dvrlink.h"
#include "simulator/simulated_device.h"

namespace dvrlink::test {

/// The library, initialised for a scope. Whatever its callbacks use must be declared before it.
class ScopedLibrary {
public:
    explicit ScopedLibrary(ExceptionCallBack onLoss = nullptr, void* user = nullptr) {
        NET_SDK_Init(onLoss, user);
    }
    ScopedLibrary(const ScopedLibrary&) = delete;
    ScopedLibrary& operator=(const ScopedLibrary&) = delete;
    ~ScopedLibrary() {
        NET_SDK_Cleanup();
        NET_SDK_SetDVRMessCallBack(nullptr, nullptr);
        NET_SDK_SetDVRMessDataCallBack(nullptr, nullptr);
        NET_SDK_SetConnectTime(5000, 3);
    }
};

/// Logs in without asking for the device's information, so that the first request has the id 0.
inline DvrHandle LogIn(const SimulatedDevice& device) {
    SdkErrorCode error = 0;
    const DvrHandle login = NET_SDK_Login(device.Address(), device.Port(), "admin", "secret", nullptr, 0,
                                          &error, static_cast<uint32_t>(kPatience.count()), 0, nullptr);
    EXPECT_NE(login, 0U) << "the login failed with " << error;
    return login;
}

/// A simulated device, the library, and a login. Whatever callbacks use must be declared before it.
struct Session {
    explicit Session(DeviceOptions options = {}) : device(std::move(options)) {}

    SimulatedDevice device;
    ScopedLibrary library;
    DvrHandle login = LogIn(device);
};

}  // namespace dvrlink::test

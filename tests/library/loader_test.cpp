// Each test needs a process of its own: some leave the library running on purpose.

#include <gtest/gtest.h>

#include "dvrlink.h"
#include "simulator/simulated_device.h"
#include "support/collector.h"
#include "support/process_counts.h"
#include "support/shared_library.h"

namespace dvrlink::test {
namespace {

/// The library, loaded and initialised. Unloading it does not clean up.
class LoadedLibrary {
public:
    explicit LoadedLibrary(ExceptionCallBack onLoss = nullptr, void* user = nullptr) {
        EXPECT_TRUE(library_.Find<decltype(NET_SDK_Init)>("NET_SDK_Init")(onLoss, user));
    }

    void Login(const SimulatedDevice& device) {
        const auto login = library_.Find<decltype(NET_SDK_Login)>("NET_SDK_Login");
        EXPECT_NE(login(device.Address(), device.Port(), "admin", "", nullptr, 0, nullptr, 0, 0, nullptr),
                  0U);
    }

    void Cleanup() { EXPECT_TRUE(library_.Find<decltype(NET_SDK_Cleanup)>("NET_SDK_Cleanup")()); }

private:
    SharedLibrary library_{DVRLINK_LIBRARY_PATH};
};

void LoadUseAndUnload() {
    const SimulatedDevice device;
    LoadedLibrary library;
    library.Login(device);
    library.Cleanup();
}

TEST(Loader, LoadsAndUnloadsOverAndOver) {
    for (int round = 0; round < 5; ++round) {
        const SharedLibrary neverInitialised(DVRLINK_LIBRARY_PATH);
    }
    // The first round makes what lasts as long as the process.
    LoadUseAndUnload();
    const size_t threads = ThreadCount();
    const size_t descriptors = DescriptorCount();

    for (int round = 0; round < 10; ++round) {
        LoadUseAndUnload();
    }
    EXPECT_TRUE(Eventually([&] { return ThreadCount() <= threads; }));
    EXPECT_LE(DescriptorCount(), descriptors);
}

TEST(Loader, RunsOnWhenUnloadedWithoutCleanup) {
    SimulatedDevice device;
    Collector<uint16_t> lostPorts;
    const auto onLoss = [](DvrHandle, char*, uint32_t port, void* user) {
        static_cast<Collector<uint16_t>*>(user)->Add(static_cast<uint16_t>(port));
    };
    LoadedLibrary(onLoss, &lostPorts).Login(device);

    device.CloseConnections();
    EXPECT_EQ(lostPorts.WaitFor(1), std::vector{device.Port()});
    LoadedLibrary().Cleanup();
}

// The check is the exit itself, which must neither hang nor crash while frames pour in.
TEST(Loader, TheProcessExitsWithoutCleanup) {
    static SimulatedDevice& device = *new SimulatedDevice;
    static LoadedLibrary library;
    library.Login(device);

    const LinkPtr link = device.CommandLink();
    std::thread([link] {
        while (link->Send({.command = 1007})) {
        }
    }).detach();
}

}  // namespace
}  // namespace dvrlink::test

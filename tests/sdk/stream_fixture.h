#pragma once

#include <atomic>
#include <future>
#include <thread>

#include "support/collector.h"
#include "support/session_fixture.h"

// What the tests of live view, face messages and talk share.
namespace dvrlink::test {

/// The bind and the start: the two requests that a live view or face stream waits on.
constexpr uint16_t kOpenSteps[] = {1413, 1410};

/// A whole request of a device's first session, with a sub-header.
inline Bytes RequestBytes(uint16_t command, uint32_t requestId, uint32_t camera, ByteView payload) {
    constexpr uint32_t kSession = SimulatedDevice::kFirstSession;
    ByteWriter frame;
    frame.U32(0xFF).U32(kSession).U32(requestId).U16(0).U16(command);
    return frame.U32(static_cast<uint32_t>(12 + payload.size()))
        .Raw(Words({kSession, 0, camera}))
        .Raw(payload)
        .Take();
}

inline DvrHandle OpenView(DvrHandle login, RealPlayClientInfo client = {},
                          uint32_t waitMs = static_cast<uint32_t>(kPatience.count())) {
    return NET_SDK_RealPlay(login, &client, waitMs);
}

/// A raw callback whose user pointer is a `Collector<uint8_t>`.
inline int32_t CollectStream(DvrHandle, uint32_t, const uint8_t* data, uint32_t length, void* user) {
    static_cast<Collector<uint8_t>*>(user)->AddAll({data, length});
    return 1;
}

/// The last error after a call that must give 0 or FALSE; 1 when it gave anything else.
template <typename Result>
SdkErrorCode ErrorOf(Result result) {
    return result == 0 ? NET_SDK_GetLastError() : 1;
}

/// Makes the last error a code that these calls never leave, to show whether the next one touches it.
inline SdkErrorCode PlantError(DvrHandle login) {
    NET_SDK_RealPlay(login, nullptr, 0);
    return -10002;
}

/// A session whose command connection can be cut, so that requests are not sent while streams still connect.
struct CuttableSession {
    static void OnLoss(DvrHandle login, char*, uint32_t, void* user) {
        static_cast<Collector<DvrHandle>*>(user)->Add(login);
    }

    void CutCommandConnection() {
        device.CommandLink()->Close();
        ASSERT_EQ(losses.WaitFor(1).size(), 1U);
    }

    Collector<DvrHandle> losses;
    SimulatedDevice device;
    ScopedLibrary library{OnLoss, &losses};
    DvrHandle login = LogIn(device);
};

/// Keeps a callback from returning until the test lets it.
class Blocker {
public:
    void Block() {
        entered_ = true;
        EXPECT_TRUE(Eventually([this] { return released_.load(); }));
        left_ = true;
    }
    [[nodiscard]] bool WaitEntered() const {
        return Eventually([this] { return entered_.load(); });
    }
    void Release() { released_ = true; }

    /// Makes a call while the callback is blocked, and says whether it succeeded only after the callback.
    template <typename Call>
    bool IsAwaitedBy(Call call) {
        EXPECT_TRUE(WaitEntered());
        auto awaited = std::async(std::launch::async, [&] { return call() && left_; });
        awaited.wait_for(Milliseconds(50));  // the chance to return too early
        Release();
        return awaited.get();
    }

private:
    std::atomic<bool> entered_ = false;
    std::atomic<bool> released_ = false;
    std::atomic<bool> left_ = false;
};

}  // namespace dvrlink::test

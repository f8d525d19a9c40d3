/*
 * Logs in to a loopback port through the library's exports and runs live views and small
 * configuration reads on that one login. Each call's outcome goes through Require at once, so a
 * bench never goes on with a handle of 0.
 */
#include "bench/session.h"

#include <array>

#include "bench/device.h"
#include "bench/report.h"
#include "support/sockets.h"

namespace dvrlink::bench {
namespace {

constexpr uint32_t kSmallConfig = 37;  // one record of kConfigRecordSize bytes, passed through unchanged
constexpr uint32_t kWaitMs = 5000;

}  // namespace

Session::Session(uint16_t port)
    : handle_(NET_SDK_Login(test::kLoopback, port, "admin", "", nullptr, 0, nullptr, 0, 0, nullptr)) {
    Require(handle_ != 0, "a login failed");
}

DvrHandle Session::OpenLive(uint32_t camera, uint32_t streamKind) const {
    const RealPlayClientInfo stream{camera, streamKind};
    const DvrHandle live = NET_SDK_RealPlay(handle_, &stream, kWaitMs);
    Require(live != 0, "a live view did not open");
    return live;
}

void Session::ReadSmallConfig() const {
    std::array<uint8_t, kConfigRecordSize> record;
    uint32_t size = 0;
    // The size is checked too, so that a short record does not count as a read.
    const auto result =
        NET_SDK_GetDevConfig(handle_, kSmallConfig, 0, record.data(), kConfigRecordSize, &size, kWaitMs);
    Require(result == 1 && size == kConfigRecordSize, "a configuration read failed");
}

}  // namespace dvrlink::bench

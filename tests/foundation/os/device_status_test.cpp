/*
 * Checks the translation of device statuses to SDK error codes against a full table, with -10009
 * as the answer for whatever the table lacks.
 */
#include "foundation/os/device_status.h"

#include <gtest/gtest.h>

#include <map>

namespace dvrlink::test {
namespace {

TEST(DeviceStatus, TranslatesEveryStatus) {
    const std::map<uint32_t, SdkErrorCode> known = {
        {100, 0},      {101, -10009}, {102, -11001}, {103, -10000}, {104, -11305}, {106, -11301},
        {107, -11300}, {108, -10005}, {109, -11501}, {112, -11318}, {121, -11204}, {150, -11401},
        {202, -11306}, {203, -11301}, {205, -11302}, {206, -11303}, {207, -11304}, {208, -11305},
        {209, -11308}, {210, -11309}, {211, -11310}, {212, -11311}, {213, -11312}, {214, -11313},
        {215, -11314}, {216, -11315}, {217, -11316}, {218, -11317}, {531, -11550}, {533, -11551},
        {602, -11400}, {603, -11401}, {604, -11402}, {605, -11403}, {606, -11404}, {609, -11405},
    };
    // Sweeping the whole range also catches a status that is translated without being listed, such
    // as 105 between its listed neighbours.
    for (uint32_t status = 0; status < 1000; ++status) {
        EXPECT_EQ(JudgeStatus(status), known.contains(status) ? known.at(status) : -10009) << status;
    }
    // Status 100 gives 0 through JudgeStatus, but this function treats it like an unknown one.
    EXPECT_EQ(TranslateDeviceError(100), -10009);
    EXPECT_EQ(TranslateDeviceError(0xFFFFFFFF), -10009);
}

}  // namespace
}  // namespace dvrlink::test

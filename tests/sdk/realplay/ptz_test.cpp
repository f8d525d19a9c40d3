/*
 * Checks the PTZ request 1400 byte for byte. The command decides which of the three arguments are
 * sent and at which word; the rest of the 36-byte record stays zero. Commands that share a layout
 * share a row of the table.
 */
#include "sdk/stream_fixture.h"

namespace dvrlink::test {
namespace {

TEST(Ptz, PlacesTheArgumentsByCommandAndWaitsForNoReply) {
    constexpr uint32_t k1 = 0x111;
    constexpr uint32_t k2 = 0x222;
    constexpr uint32_t k3 = 0x333;
    // Commands 0 and 13 turn the stop value into a word: 0 gives 0xFFFF and 2 gives 0xFFFFFFFF.
    // The commands of the last row send no argument at all.
    const struct {
        std::vector<uint32_t> commands;
        uint8_t stop;
        Bytes fromOffset8;
    } cases[] = {
        {{0, 13}, 0, Words({k1, 0xFFFF})},  {{0, 13}, 2, Words({k1, 0xFFFFFFFF})},
        {{17, 19}, 1, Words({0, k1})},      {{26, 27}, 1, Words({k3, k2, k1})},
        {{28, 30}, 1, Words({0, 0, k1})},   {{31, 51}, 1, Words({0, k2, k1})},
        {{33}, 1, Words({0, 0, 0, 0, k1})}, {{14, 16, 20, 25, 32, 34, 50, 52, 0xFFFFFFFF}, 1, {}},
    };
    Session session;
    // The device never answers, so a call that waited for a reply could not return 1.
    session.device.Ignore(1400);
    uint32_t sent = 0;
    for (const auto& [commands, stop, fromOffset8] : cases) {
        for (const uint32_t command : commands) {
            EXPECT_EQ(NET_SDK_PTZControl(session.login, 300, command, k1, k2, k3, stop), 1);
            const Bytes record = ByteWriter().U32(command).U32(300).Raw(fromOffset8).PadTo(36).Take();
            // No other request is sent after the login, so one counter serves as both the index
            // and the request id, which starts at 0.
            EXPECT_EQ(session.device.WaitFor(1400, sent).raw, RequestBytes(1400, sent, 300, record))
                << command;
            ++sent;
        }
    }
}

}  // namespace
}  // namespace dvrlink::test

#include "sdk/control/control_frames.h"

namespace dvrlink::test {
namespace {

constexpr uint32_t kUntouched = 0xABCD;

TEST(ControlRequests, KeyFrameCarriesCameraAndStreamInTheHeader) {
    Session s;
    EXPECT_EQ(NET_SDK_MakeKeyFrame(s.login, 5, 1), 1);
    EXPECT_EQ(s.device.WaitFor(1562).raw,
              FirstSessionFrame({.camera = 5, .endFlag = 1, .command = 1562, .body = SubTyped(0, 0)}));
}

TEST(ControlRequests, SerialDataPassesBothWaysOnBothPorts) {
    const struct {
        uint32_t type;
        uint16_t write;
        uint16_t read;
    } ports[] = {{1, 1576, 1574}, {0, 1572, 1570}, {2, 1572, 1570}};
    const Bytes data = PatternBytes(10);
    for (const auto& port : ports) {
        Session s;
        EXPECT_EQ(NET_SDK_SerialWrite(s.login, port.type, data.data(), 10), 1);
        EXPECT_EQ(s.device.WaitFor(port.write).raw,
                  FirstSessionFrame({.command = port.write, .body = SubTyped(0, 0, data)}));

        s.device.Answer(port.read, data);
        Bytes buffer(300);
        uint32_t length = 0;
        EXPECT_EQ(NET_SDK_SerialRead(s.login, port.type, buffer.data(), 300, &length), 1);
        EXPECT_EQ(ReadBytes(buffer, 0, length), data);
        EXPECT_EQ(
            s.device.WaitFor(port.read).raw,
            FirstSessionFrame({.mark1 = 0x2C, .requestId = 1, .command = port.read, .body = SubTyped(0, 0)}));

        EXPECT_EQ(NET_SDK_SerialRead(s.login, port.type, buffer.data(), 9, &length), 0);
        EXPECT_EQ(NET_SDK_GetLastError(), -11000);
        EXPECT_EQ(length, 0U);
    }
}

TEST(ControlRequests, MusicSettingsPassUnchanged) {
    Session s;
    const Bytes config = PatternBytes(1024);
    s.device.Answer(1900, config);
    Bytes buffer(1024);
    uint32_t length = kUntouched;
    EXPECT_EQ(NET_SDK_GetMusicConfig(s.login, buffer.data(), 1023, &length, 0), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -11503);
    EXPECT_EQ(length, kUntouched);
    EXPECT_EQ(s.device.WaitFor(1900).raw, FirstSessionFrame({.command = 1900, .body = SubTyped(0, 0)}));

    EXPECT_EQ(NET_SDK_GetMusicConfig(s.login, buffer.data(), 1024, &length, 0), 1);
    EXPECT_EQ(length, 1024U);
    EXPECT_EQ(buffer, config);

    const Bytes setting = PatternBytes(76, 1);
    EXPECT_EQ(NET_SDK_SetMusicConfig(s.login, 4, setting.data(), 8, 9), 1);
    EXPECT_EQ(s.device.WaitFor(1902).raw,
              FirstSessionFrame({.requestId = 2, .command = 1902, .body = SubTyped(4, 0, setting)}));
}

TEST(ControlRequests, OnlyAGrantedRequestSucceeds) {
    Session s;
    Bytes buffer(1024);
    uint32_t length = 0;
    const std::pair<uint16_t, std::function<bool()>> calls[] = {
        {1562, [&] { return NET_SDK_MakeKeyFrame(s.login, 0, 0); }},
        {1572, [&] { return NET_SDK_SerialWrite(s.login, 0, buffer.data(), 4); }},
        {1570, [&] { return NET_SDK_SerialRead(s.login, 0, buffer.data(), 4, &length); }},
        {1900, [&] { return NET_SDK_GetMusicConfig(s.login, buffer.data(), 1024, &length, 0); }},
        {1902, [&] { return NET_SDK_SetMusicConfig(s.login, 0, buffer.data(), 0, 0); }},
        {1654, [&] { return NET_SDK_CheckUpgradeFromServer(s.login, nullptr, 20000) != -1; }},
    };
    for (const auto& [command, call] : calls) {
        SCOPED_TRACE(command);
        s.device.Refuse(command, 107);
        EXPECT_FALSE(call());
        EXPECT_EQ(NET_SDK_GetLastError(), -11300);

        s.device.On(command, [](const Request& request) { request.ReplyRaw(Words({0, 100, 0})); });
        EXPECT_FALSE(call());
        EXPECT_EQ(NET_SDK_GetLastError(), -11000);

        s.device.Restore(command);
        EXPECT_TRUE(call());
        EXPECT_EQ(NET_SDK_GetLastError(), 0);
    }
}

TEST(ControlRequests, ACaptureChannelBelowMinusTwoSendsNothingAndLeavesTheLastError) {
    Session s;
    uint8_t buffer[4] = {};
    uint32_t length = 0;
    NET_SDK_MakeKeyFrame(0, 0, 0);
    EXPECT_FALSE(NET_SDK_CatchPic(s.login, -3, "picture"));
    EXPECT_FALSE(NET_SDK_CatchPicInBuffer(s.login, -3, buffer, 4, &length));
    EXPECT_EQ(NET_SDK_GetLastError(), -10003);

    Settle(s.login);
    EXPECT_EQ(s.device.WaitFor(1572).requestId, 0U);
}

}  // namespace
}  // namespace dvrlink::test

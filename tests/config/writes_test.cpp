#include <optional>
#include <string>

#include "config/config_fixture.h"

namespace dvrlink::test {
namespace {

using ConfigWrite = ConfigFixture;

TEST_F(ConfigWrite, WritesWithoutABodyOrWithTooLittleDataAreNotSent) {
    struct Case {
        uint32_t id, size, channel = kAll;
    };
    constexpr Case kCases[] = {
        {34, 2504}, {35, 4},   {40, 208},  {56, 8196},  {63, 196},  {98, 512},  {138, 512},
        {153, 4},   {182, 8},  {202, 512}, {22, 52, 0}, {54, 4, 0}, {157, 175}, {178, 123},
        {181, 255}, {186, 95}, {188, 15},  {206, 223},  {213, 743},
    };
    ConfigDevice device;
    for (const Case& test : kCases) {
        EXPECT_EQ(device.Set(test.id, test.channel, Bytes(test.size)), -11200) << test.id;
    }
    EXPECT_EQ(NET_SDK_SetDevConfig(device.Login(), 43, 0, nullptr, 8, 1000), -1);
    EXPECT_EQ(NET_SDK_SetDevConfig(device.Login(), 52, 0, "", 0, 1000), -10002);
    EXPECT_THAT(device.Received(), testing::IsEmpty());
}

TEST_F(ConfigWrite, SomeWritesNeedNoData) {
    ConfigDevice device;
    for (const uint32_t id : {91, 173, 187}) {
        EXPECT_EQ(NET_SDK_SetDevConfig(device.Login(), id, 2, nullptr, id == 187 ? 8 : 0, kPatienceMs), 1)
            << id;
        EXPECT_EQ(device.Received().back().body.size(), 12u);
    }
    EXPECT_THAT(device.Targets(),
                testing::ElementsAre(Target{1632, 0, 0}, Target{1052, 10, 2}, Target{1052, 15, 2}));
}

TEST_F(ConfigWrite, BodiesAndChannelsThatAreDerived) {
    ConfigDevice device;
    const auto sent = [&](uint32_t id, uint32_t channel, const Bytes& data) {
        EXPECT_EQ(device.Set(id, channel, data), 1) << id;
        return ReadBytes(device.TakeRequest().body, 4);
    };
    EXPECT_EQ(sent(102, 5, ToBytes("ABC")), ByteWriter().U32(1).U32(0).Text("ABC", 4).Take());
    EXPECT_EQ(sent(102, 5, {'A', 0, 'C'}), ByteWriter().U32(1).U32(0).Text("A", 4).Take());
    EXPECT_EQ(sent(210, 5, Bytes(4, 1)), Words({5, 0}));
    EXPECT_EQ(sent(236, 5, ToBytes("12")), ByteWriter().U32(26).U32(12).Zeros(2).Take());
    EXPECT_EQ(sent(236, 5, ToBytes(" -1x")), Words({26, kAll, 0}));
    EXPECT_TRUE(SameBytes(sent(106, 0xFFFFFFFE, PatternBytes(94464)),
                          Concat({Words({63, 0xFFFFFFFE}), PatternBytes(94464)})));
    EXPECT_EQ(device.Set(236, 5, ToBytes("x1")), -11200);
    EXPECT_EQ(device.Set(236, 5, ToBytes("2147483648")), -11200);

    Bytes record = Letters(124);
    record[10] = 0;
    EXPECT_EQ(sent(81, 5, record), ByteWriter()
                                       .U32(113)
                                       .U32(0)
                                       .Raw(ReadBytes(record, 0, 10))
                                       .Zeros(34)
                                       .Raw(ReadBytes(record, 44, 32))
                                       .Zeros(4)
                                       .Raw(ReadBytes(record, 80, 40))
                                       .Take());
}

TEST_F(ConfigWrite, ALegacyDevicesLongRecordsGoBackAsTheyCame) {
    // Id 78 for all channels: 32 records of 80 bytes, as a read from a legacy device delivers them.
    const Bytes records = PatternBytes(32 * 80);
    ConfigDevice legacy({.legacy = true});
    legacy.Answer(1042, records);
    const ReadOutcome read = legacy.Get(78, kAll, 2560);
    ASSERT_EQ(read.result, 1);
    ASSERT_TRUE(SameBytes(read.record, records));
    legacy.ClearRequests();
    EXPECT_EQ(legacy.Set(78, kAll, read.record), 1);
    const Request request = legacy.TakeRequest();
    EXPECT_TRUE(SameBytes(request.raw, FrameOf(1040, request.requestId,
                                               Concat({Words({legacy.kFirstSession, 77, kAll}), records}))));
    EXPECT_EQ(ReadU32(request.raw, 16), 2572u);

    // A current device takes 64 records, and these are not cut into records of 24 bytes.
    ConfigDevice current;
    EXPECT_EQ(current.Set(78, kAll, records), -11200);
    EXPECT_THAT(current.Received(), testing::IsEmpty());
}

TEST_F(ConfigWrite, RecordsThatTravelUnderOtherTypes) {
    ConfigDevice device;
    Bytes record = Letters(2200);
    record[48] = 0;
    EXPECT_EQ(device.Set(18, 3, record), 1);
    EXPECT_EQ(device.Set(85, 3, record), 1);
    ASSERT_THAT(device.Targets(),
                testing::ElementsAre(Target{1040, 33, 0}, Target{1040, 34, 0}, Target{1040, 73, 0}));
    const std::vector<Request> requests = device.Received();
    EXPECT_EQ(requests[0].Payload(),
              ByteWriter().Raw(ReadBytes(record, 32, 16)).PadTo(76).Raw(ReadBytes(record, 108, 8)).Take());
    EXPECT_EQ(requests[1].Payload(), ReadBytes(record, 116, 76));
    EXPECT_EQ(requests[2].Payload(), ReadBytes(record, 0, 2184));
    EXPECT_EQ(device.Set(18, 3, Bytes(191)), -10002);
    EXPECT_EQ(device.Set(85, 3, Bytes(2183)), -10002);

    // The second request goes out whatever became of the first, and its error comes first.
    for (const uint32_t second : {100, 102}) {
        device.On(1040, [second](const Request& request) {
            request.ReplyStatus(request.SubType() == 33 ? 107 : second);
        });
        EXPECT_EQ(device.Set(18, 3, record), second == 100 ? -11300 : -11001);
    }
    device.Refuse(1040, 0xFFFFFFFF);
    EXPECT_EQ(device.Set(85, 3, record), -10009);
}

TEST_F(ConfigWrite, DeviceCommandsSendTheirRecordAndReportFailure) {
    ConfigDevice device;
    const DvrHandle login = device.Login();
    const Bytes data = PatternBytes(32);
    const DvrTime time{2031, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        std::function<int32_t()> call;
        uint16_t command;
        uint32_t subType;
        Bytes body;
        int32_t success = 1, failure = 0;
    };
    const Case cases[] = {
        {[&] { return NET_SDK_ControlDVR(login, 0, kPatienceMs); }, 1450, 0, Words({0})},
        {[&] { return NET_SDK_ControlDVR(login, 1, kPatienceMs); }, 1450, 7, Words({0})},
        {[&] { return NET_SDK_ControlDVR(login, 2, kPatienceMs); }, 1450, 0, Words({2})},
        {[&] { return NET_SDK_ClickKey(login, data.data()); }, 1550, 12, ReadBytes(data, 0, 8)},
        {[&] { return NET_SDK_ClickMouse(login, data.data()); }, 1552, 0, ReadBytes(data, 0, 12)},
        {[&] { return NET_SDK_SendNetAlarmMsg(login, data.data()); }, 1506, 13, ReadBytes(data, 0, 8)},
        {[&] { return NET_SDK_StorageManage(login, data.data()); }, 1460, 6, ReadBytes(data, 0, 24), 0,
         -11300},
        {[&] { return NET_SDK_SetSystemDateTime(login, &time); }, 1450, 11, RecordBytes(time)},
        {[&] { return NET_SDK_DebugTest(login, 1, 43, data.data(), 8, nullptr, 0, nullptr, kPatienceMs); },
         1040, 23, ReadBytes(data, 0, 8)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.command) + "/" + std::to_string(test.subType));
        EXPECT_EQ(test.call(), test.success);
        const Request request = device.TakeRequest();
        EXPECT_EQ(request.raw, FrameOf(test.command, request.requestId,
                                       Concat({Words({device.kFirstSession, test.subType, 0}), test.body})));

        EXPECT_EQ(NET_SDK_ClickKey(login, nullptr), 0);
        EXPECT_EQ(NET_SDK_GetLastError(), -10002);
        device.Refuse(test.command, 107);
        EXPECT_EQ(test.call(), test.failure);
        EXPECT_EQ(NET_SDK_GetLastError(), -11300);
        device.Restore(test.command);
        device.ClearRequests();
    }
    EXPECT_EQ(NET_SDK_ControlDVR(login, 3, 1000), 1);
    EXPECT_EQ(NET_SDK_ControlDVR(1000, 0, 1000), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -11300);
    EXPECT_THAT(device.Received(), testing::IsEmpty());
}

TEST_F(ConfigWrite, ShortcutsThatReadReportFailure) {
    ConfigDevice device;
    uint32_t record[2] = {};
    uint32_t returned = 0;
    const auto debug = [&](uint32_t mode) {
        return NET_SDK_DebugTest(device.Login(), mode, 43, nullptr, 0, record, 8, &returned, 1);
    };
    device.Answer(1042, Words({4, 5}));
    EXPECT_EQ(debug(2), 1);
    EXPECT_THAT(record, testing::ElementsAre(4, 5));
    EXPECT_EQ(debug(3), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -1);

    DvrWorkState state;
    device.Refuse(1020, 107);
    EXPECT_EQ(NET_SDK_GetDVRWorkState(device.Login(), &state), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -11300);
}

TEST_F(ConfigWrite, TheRecordingSwitchIsReadChangedAndWrittenBack) {
    ConfigDevice device;
    Bytes record = PatternBytes(1552);
    WriteU32(record, 12, 2);
    device.Answer(1042, record);
    EXPECT_EQ(NET_SDK_StartDVRRecord(device.Login(), 3, 2), 1);
    EXPECT_EQ(NET_SDK_StopDVRRecord(device.Login(), 3), 1);
    ASSERT_THAT(device.Targets(),
                testing::ElementsAre(Target{1042, 3, 3}, Target{1042, 3, 3}, Target{1040, 3, 3}));
    WriteU32(record, 12, 0);
    EXPECT_EQ(device.WaitFor(1040).Payload(), record);

    device.Refuse(1040, 107);
    EXPECT_EQ(NET_SDK_StopDVRRecord(device.Login(), 3), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -11300);
    device.Refuse(1042, 102);
    EXPECT_EQ(NET_SDK_StartDVRRecord(device.Login(), 3, 1), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -11001);
    EXPECT_EQ(NET_SDK_StartDVRRecord(device.Login(), 64, 1), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -10002);
    EXPECT_EQ(device.Count(1040), 2u);

    // All channels are written even when nothing changes.
    ConfigDevice legacy({.legacy = true});
    EXPECT_EQ(NET_SDK_StopDVRRecord(legacy.Login(), kAll), 1);
    EXPECT_EQ(NET_SDK_StartDVRRecord(legacy.Login(), kAll, 2), 1);
    ByteWriter block;
    for (int channel = 0; channel < 64; ++channel) {
        block.Zeros(12).U32(2).Zeros(1344);
    }
    EXPECT_TRUE(SameBytes(legacy.WaitFor(1040, 1).Payload(), block.Take()));
}

}  // namespace
}  // namespace dvrlink::test

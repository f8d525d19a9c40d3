#include <array>
#include <string>
#include <thread>

#include "config/config_fixture.h"

namespace dvrlink::test {
namespace {

using ConfigRead = ConfigFixture;

TEST_F(ConfigRead, DeviceInformationIsCopiedFieldByField) {
    const std::pair<const char*, size_t> versions[] = {
        {"V1.21.R09", 288}, {"V1.100.R01", 288}, {"V1.22.R03", 316}, {"V1.23.R01", 316}};
    ConfigDevice device({.firstChannels = 8, .secondChannels = 3});
    for (const auto& [version, wordAt316] : versions) {
        Bytes wire = Letters(396);
        WriteBytes(wire, 0, ToBytes(version + std::string(1, '\0')));
        wire[70] = wire[200] = 0;  // ends a text, but not the block of bytes
        device.Answer(1020, wire, 77);

        ByteWriter expected;
        expected.Text(version, 64).Text(ReadText(wire, 64, 64), 64).Raw(ReadBytes(wire, 128, 188));
        expected.U32(ReadU32(wire, wordAt316)).Raw(ReadBytes(wire, 320, 8)).U32(0).Raw(ReadBytes(wire, 332));
        const Bytes record = expected.U32(77).U32(3).U32(1).Take();
        EXPECT_EQ(device.Get(17, kAll, 408).record, record) << version;

        DvrDeviceInfo atLogin{};
        ASSERT_NE(device.LogInAgain(&atLogin), 0u);
        EXPECT_EQ(RecordBytes(atLogin), record) << version;
    }
    EXPECT_EQ(device.Requests(1020).back().body, Words({device.kFirstSession + 4, 0, kAll}));
}

TEST_F(ConfigRead, ALoginSurvivesAFailedInformationQuery) {
    ConfigDevice device({.firstChannels = 8, .secondChannels = 3});
    device.Answer(1020, Bytes(100, 1));
    DvrDeviceInfo info{};
    ASSERT_NE(device.LogInAgain(&info), 0u);
    EXPECT_EQ(RecordBytes(info), ByteWriter().PadTo(288).U32(8).U32(0).U32(8).PadTo(404).U32(1).Take());
}

TEST_F(ConfigRead, OtherInformationBlocks) {
    ConfigDevice device;
    const Bytes block = PatternBytes(2500);
    device.Answer(1020, block, 9);
    EXPECT_EQ(device.Get(34, kAll, 2504).record, Concat({block, Words({9})}));
    EXPECT_EQ(device.TakeRequest().SubType(), 1u);

    Bytes entries = Letters(4484);
    WriteU32(entries, 0, 2);
    entries[4 + 140 + 45] = 0;
    device.Answer(1020, entries);
    EXPECT_EQ(device.Get(67, kAll, 4484).record, ByteWriter()
                                                     .Raw(ReadBytes(entries, 0, 189))
                                                     .PadTo(220)
                                                     .Raw(ReadBytes(entries, 220, 64))
                                                     .PadTo(4484)
                                                     .Take());
    EXPECT_EQ(device.TakeRequest().SubType(), 3u);
    WriteU32(entries, 0, 1000);
    device.Answer(1020, entries);
    EXPECT_EQ(ReadU32(device.Get(67, kAll, 4484).record, 0), 32u);

    device.Answer(1020, {});
    EXPECT_EQ(device.Get(169, kAll, 4).record, Words({0xFFFFFFFF}));
    EXPECT_EQ(device.Get(183, kAll, 4).record, Words({0xFFFFFFFF}));
    device.ClearRequests();

    DvrOemInfo oem{};
    device.Answer(1020, PatternBytes(100));
    EXPECT_EQ(NET_SDK_GetOEMInfo(device.Login(), &oem), 1);
    EXPECT_EQ(RecordBytes(oem), PatternBytes(100));
    EXPECT_EQ(device.TakeRequest().body, Words({device.kFirstSession, 4, kAll}));
    DvrBpsInfo bps{};
    EXPECT_EQ(NET_SDK_GetBPSInfo(device.Login(), &bps), 0);
    device.Answer(1020, PatternBytes(512));
    EXPECT_EQ(NET_SDK_GetBPSInfo(device.Login(), &bps), 1);
    EXPECT_EQ(RecordBytes(bps), PatternBytes(512));
    EXPECT_EQ(device.Received().back().SubType(), 5u);
    EXPECT_EQ(NET_SDK_GetBPSInfo(device.Login(), nullptr), 0);
}

TEST_F(ConfigRead, LegacyStatusRecordsAreWidened) {
    ConfigDevice device({.legacy = true});
    ByteWriter state;
    ByteWriter expected;
    for (uint32_t channel = 0; channel < 32; ++channel) {
        state.U8(channel == 0 || channel == 5).U8(0xEE).U16(0xEEEE).U32(1000 + channel);
        expected.U32(1000 + channel);
    }
    device.Answer(1020, state.Raw(Words({2, 3, 4, 5, 6})).Take());
    DvrWorkState workState;
    ASSERT_EQ(NET_SDK_GetDVRWorkState(device.Login(), &workState), 1);
    EXPECT_EQ(RecordBytes(workState),
              expected.PadTo(256).Raw(Words({0x21, 0, 2, 0, 3, 0, 4, 0, 5, 6})).PadTo(328).Take());

    const Bytes status = PatternBytes(3028);
    device.Answer(1360, status);
    ByteWriter widened;
    widened.Raw(ReadBytes(status, 0, 596));
    for (size_t entry = 0; entry < 32; ++entry) {
        widened.Raw(ReadBytes(status, 596 + entry * 76, 76)).Zeros(52);
    }
    EXPECT_EQ(device.Get(10, kAll, 4692).record, widened.Take());
}

TEST_F(ConfigRead, RecordsThatComeFromTheReplyHead) {
    ConfigDevice device;
    device.Answer(1052, {}, 7);
    EXPECT_EQ(device.Get(107, kAll, 8).record, Words({100, 7}));
    EXPECT_EQ(device.TakeRequest().body, Words({device.kFirstSession, 2, kAll}));

    device.On(1400, [](const Request& request) { request.ReplyRaw(Words({0, 100, 5, 6})); });
    EXPECT_EQ(device.Get(182, 2, 8).record, Words({6, 5}));
    EXPECT_EQ(device.TakeRequest().body, Words({device.kFirstSession, 0, 2, 36, 2, 0, 0, 0, 0, 0, 0, 0}));

    device.Answer(2022, {}, 8);
    EXPECT_EQ(device.Get(210, 2, 4).record, Words({8}));
    EXPECT_EQ(device.TakeRequest().body, Words({device.kFirstSession, 0, 2}));

    const std::pair<uint32_t, uint16_t> reads[] = {{107, 1052}, {182, 1400}, {210, 2022}};
    for (const auto& [id, command] : reads) {
        device.Refuse(command, 107);
        EXPECT_EQ(device.Get(id, 2, 8).result, -11300) << id;
    }
    device.On(1400, [](const Request& request) { request.ReplyRaw(Words({0, 100})); });
    EXPECT_EQ(device.Get(182, 2, 8).result, -11000);
}

TEST_F(ConfigRead, RecordsMadeOfSeveralReplies) {
    ConfigDevice device;
    const Bytes clock = PatternBytes(32, 1);
    const Bytes type34 = PatternBytes(76, 2);
    const Bytes type73 = PatternBytes(2184, 3);
    const Bytes type33 =
        ByteWriter().Raw(Words({1, 2, 3})).Text("zone", 8).Raw(Letters(56)).U32(4).U32(5).Take();
    device.Answer(1452, clock);
    device.On(1042, [=](const Request& request) {
        request.Reply(request.SubType() == 33 ? type33 : request.SubType() == 34 ? type34 : type73);
    });

    const ReadOutcome read = device.Get(18, 3, 192);
    EXPECT_EQ(read.returned, 192u);
    EXPECT_EQ(
        read.record,
        ByteWriter().Raw(clock).Raw(Words({1, 2, 3})).Text("zone", 64).U32(4).U32(5).Raw(type34).Take());
    EXPECT_EQ(device.Get(85, 3, 2184).record, type73);
    EXPECT_EQ(device.Get(212, 3, 32).record, clock);
    EXPECT_THAT(device.Targets(),
                testing::ElementsAre(Target{1042, 33, kAll}, Target{1042, 34, kAll}, Target{1452, 0, kAll},
                                     Target{1042, 73, kAll}, Target{1452, 0, kAll}));

    device.ClearRequests();
    for (const uint32_t id : {1, 18, 85, 212}) {
        EXPECT_EQ(device.Get(id, kAll, 191).result, -11000) << id;
    }
    device.Refuse(1042, 107);
    EXPECT_EQ(device.Get(18, kAll, 192).result, -11300);
    EXPECT_EQ(device.Received().size(), 1u);
}

TEST_F(ConfigRead, HalfAndEmptyRepliesAreFilledWithZeros) {
    struct Case {
        uint32_t id, channel, size;
        uint16_t command;
        uint32_t sent;
    };
    constexpr Case kCases[] = {
        {36, 0, 516, 1042, 258},       {36, 0, 516, 1042, 0},        {19, kAll, 25344, 1042, 12672},
        {19, kAll, 25344, 1042, 6336}, {113, 0, 256, 1042, 128},     {78, 0, 80, 1042, 40},
        {78, kAll, 1536, 1042, 768},   {78, kAll, 5120, 1042, 1280}, {184, 0, 64, 1020, 32},
        {135, 0, 36, 1360, 18},        {207, 0, 64, 1052, 0},        {106, 0xFFFFFFFE, 94464, 1042, 47232},
    };
    ConfigDevice device;
    for (const Case& test : kCases) {
        device.Answer(test.command, PatternBytes(test.sent));
        const ReadOutcome read = device.Get(test.id, test.channel, test.size);
        EXPECT_EQ(read.result, 1) << test.id;
        EXPECT_TRUE(SameBytes(read.record, ByteWriter().Raw(PatternBytes(test.sent)).PadTo(test.size).Take()))
            << test.id;
    }
}

TEST_F(ConfigRead, AMisfitReplyIsNeverASuccessWithZeros) {
    struct Case {
        uint32_t id, size;
        uint16_t command;
        uint32_t sent, count = 0;
    };
    constexpr Case kCases[] = {
        {17, 408, 1020, 395},    {55, 328, 1020, 276},   {169, 4, 1020, 3},   {44, 1816, 1042, 484},
        {31, 4096, 1048, 100},   {152, 96, 1052, 26},    {207, 64, 1052, 68}, {12, 3204, 1360, 64, 3},
        {12, 3204, 1360, 32, 0}, {12, 3204, 1360, 4, 1},
    };
    ConfigDevice device;
    for (const Case& test : kCases) {
        device.Answer(test.command, Bytes(test.sent, 'a'), test.count);
        const ReadOutcome read = device.Get(test.id, kAll, test.size);
        EXPECT_EQ(read.result, -11000) << test.id;
        EXPECT_EQ(read.returned, 0u) << test.id;
    }
    device.Refuse(1042, 0xFFFFFFFF);
    EXPECT_EQ(device.Get(36, kAll, 516).result, -11000);
}

TEST_F(ConfigRead, OnlyZerosMayLieBeyondTheBuffer) {
    struct Case {
        uint32_t id, channel, size, delivered;
    };
    constexpr Case kCases[] = {{50, 0, 396, 792},      {54, 0, 4, 8},          {72, 0, 128, 256},
                               {68, kAll, 2816, 5632}, {78, kAll, 2560, 5120}, {202, 0, 100, 512}};
    ConfigDevice device;
    for (const Case& test : kCases) {
        Bytes payload = ByteWriter().Raw(PatternBytes(test.size)).PadTo(test.delivered).Take();
        device.Answer(1042, payload);
        const ReadOutcome read = device.Get(test.id, test.channel, test.size);
        EXPECT_EQ(read.result, 1) << test.id;
        EXPECT_EQ(read.returned, test.size) << test.id;
        EXPECT_EQ(read.record, PatternBytes(test.size)) << test.id;

        payload.back() = 1;
        device.Answer(1042, payload);
        EXPECT_EQ(device.Get(test.id, test.channel, test.size).result, -11503) << test.id;
    }
    device.Answer(1042, PatternBytes(64128));
    EXPECT_EQ(device.Get(27, kAll, 128256).returned, 64128u);
    device.Answer(1042, PatternBytes(732));
    EXPECT_EQ(device.Get(106, 0, 2952).returned, 732u);
}

TEST_F(ConfigRead, RefusedTitlesAreNumbered) {
    ConfigDevice device({.legacy = true});
    device.Refuse(1048, 37);
    const ReadOutcome read = device.Get(31, kAll, 4096);
    EXPECT_EQ(read.result, -10009);
    EXPECT_EQ(ReadText(read.record, 0, 64), "CAM01");
    EXPECT_EQ(ReadText(read.record, 63 * 64, 64), "CAM64");
}

TEST_F(ConfigRead, RequestDataTravelsAfterTheSubHeader) {
    ConfigDevice device;
    uint32_t returned = 0;
    const auto get = [&](uint32_t id, Bytes& out, const Bytes& in) {
        return NET_SDK_GetDevConfigV2(device.Login(), id, 2, out.data(), static_cast<uint32_t>(out.size()),
                                      in.data(), static_cast<uint32_t>(in.size()), &returned, 1);
    };
    Bytes out(700, 0xEE);
    device.Answer(1052, PatternBytes(604));
    EXPECT_EQ(get(101, out, PatternBytes(524)), 1);
    EXPECT_EQ(returned, 604u);
    EXPECT_EQ(out, ByteWriter().Raw(PatternBytes(604)).PadTo(700).Take());
    EXPECT_EQ(device.TakeRequest().body, Concat({Words({device.kFirstSession, 0, 2}), PatternBytes(524)}));

    device.Answer(1360, Words({5}));
    EXPECT_EQ(get(14, out, Words({9})), 1);
    EXPECT_EQ(returned, 700u);
    EXPECT_EQ(device.TakeRequest().body, Words({device.kFirstSession, 2, 2, 9}));

    Bytes record(8);
    EXPECT_EQ(get(101, out, Bytes(525)), -10002);
    EXPECT_EQ(get(43, record, Words({9})), -1);
    EXPECT_EQ(get(43, record, {}), 1);
}

TEST_F(ConfigRead, WithoutWaitTheReplyIsDropped) {
    ConfigDevice device;
    device.Answer(1042, Words({1, 1}));
    device.Hold(1042);
    const ReadOutcome read = device.Get(43, 0, 8, kNoWait);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.returned, 0u);
    EXPECT_EQ(read.record, Bytes(8));

    const Request early = device.WaitFor(1042);
    device.Restore(1042);
    device.On(1042, [early](const Request& request) {
        early.Reply(Words({1, 1}));
        request.Reply(Words({2, 2}));
    });
    EXPECT_EQ(device.Get(43, 0, 8).record, Words({2, 2}));
}

TEST_F(ConfigRead, ManyThreadsEachGetTheirOwnReply) {
    constexpr uint32_t kThreads = 8;
    constexpr uint32_t kRounds = 25;
    ConfigDevice device;
    // Each round is answered only when all have asked, and last to first. Odd channels are refused writes.
    const auto round = std::make_shared<std::vector<Request>>();
    const auto answer = [round](const Request& request) {
        round->push_back(request);
        if (round->size() < kThreads) {
            return;
        }
        for (; !round->empty(); round->pop_back()) {
            const Request& next = round->back();
            next.command == 1042 ? next.Reply(PatternBytes(396, next.SubCamera()))
                                 : next.ReplyStatus(next.SubCamera() % 2 ? 107 : 100);
        }
    };
    device.On(1040, answer);
    device.On(1042, answer);

    std::array<std::jthread, kThreads> threads;
    for (uint32_t channel = 0; channel < kThreads; ++channel) {
        threads[channel] = std::jthread([&device, channel] {
            for (uint32_t i = 0; i < kRounds; ++i) {
                if ((channel / 2 + i) % 2 == 0) {
                    EXPECT_EQ(device.Get(19, channel, 396).record, PatternBytes(396, channel));
                } else {
                    EXPECT_EQ(device.Set(19, channel, Bytes(396)), channel % 2 ? -11300 : 1);
                }
            }
        });
    }
}

}  // namespace
}  // namespace dvrlink::test

#include <functional>
#include <string>
#include <vector>

#include "config/config_fixture.h"

namespace dvrlink::test {
namespace {

constexpr FileSearchCond kByName{2, 0xFF0E, 9, {2031, 1, 2, 3, 4, 5}, {2032, 6, 7, 8, 9, 10}};
constexpr DvrTime kStart{2031, 1, 2, 77, 3, 4, 5, 77};
constexpr DvrTime kEnd{2032, 6, 7, 77, 8, 9, 10, 77};
constexpr FileTimeSearchCond kByTime{{11, 12}, 26, 9, kStart, kEnd, 13};
constexpr LogSearchCond kLog{4, 55, kStart, kEnd};
const Bytes kWireTimes = Words({2031, 1, 2, 0, 3, 4, 5, 0, 2032, 6, 7, 0, 8, 9, 10, 0});

Bytes FilePage(uint32_t count, size_t size = 11780) {
    return Concat({Words({count}), Letters(size - 4)});
}

class Search : public ConfigFixture {
protected:
    int32_t FindFiles(int32_t capacity, FileSearchCond condition = kByName) {
        count_ = 0xEE;
        return NET_SDK_FindFileByName(device_.Login(), &condition, files_.data(), capacity, &count_,
                                      kPatienceMs);
    }
    int32_t FindByTime() { return NET_SDK_FindFileByTime(device_.Login(), &kByTime, &byTime_, kPatienceMs); }
    int32_t FindLog(uint32_t size = 20484) { return NET_SDK_FindDVRLog(device_.Login(), &kLog, &log_, size); }
    int32_t FindLibraries() { return NET_SDK_GetFDLibBaseCfg(device_.Login(), &libraries_); }
    int32_t FindFaces(FaceSearchCond condition = {}) {
        return NET_SDK_FDSearch(device_.Login(), &condition, &faces_);
    }
    int32_t FindDevices() { return NET_SDK_SearchDeviceByRemote(device_.Login(), 6, &devices_, kPatienceMs); }

    void ExpectRequest(uint16_t command, uint32_t channel, const Bytes& payload) {
        const Request request = device_.TakeRequest();
        EXPECT_EQ(request.raw, FrameOf(command, request.requestId,
                                       Concat({Words({device_.kFirstSession, 0, channel}), payload})));
    }

    ConfigDevice device_{{.firstChannels = 4, .secondChannels = 2}};
    std::vector<RecordFileInfo> files_{100};
    uint32_t count_ = 0;
    DvrFileTimeList byTime_{};
    DvrLogList log_{};
    DvrFaceLibList libraries_{};
    DvrFaceSearchResult faces_{};
    DvrRemoteDeviceList devices_{};
};

TEST_F(Search, FilesTakeTheirChannelAndTypeFromTheCondition) {
    const Bytes condition =
        ByteWriter().U32(2).Text("h264", 20).U32(9).Text("RMAYET", 32).U32(0xFFFF).Raw(kWireTimes).Take();
    Bytes page = FilePage(3);
    page[4 + 2 * 184 + 20] = 0;
    device_.Answer(1440, page);
    ASSERT_EQ(FindFiles(3), 1);
    ExpectRequest(1440, 2, condition);
    ASSERT_EQ(count_, 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Bytes wire = ReadBytes(page, 4 + i * 184, 184);
        EXPECT_EQ(RecordBytes(files_[i]), ByteWriter()
                                              .U32(2)
                                              .U32(ReadU32(wire, 8))
                                              .U32(9)
                                              .Text(ReadText(wire, 12, 108), 108)
                                              .Raw(ReadBytes(wire, 120))
                                              .Take());
    }
    EXPECT_EQ(RecordBytes(files_[3]), Bytes(184));

    device_.Answer(1446, {}, 500);
    EXPECT_EQ(FindFiles(0), 1);
    EXPECT_EQ(count_, 500u);
    ExpectRequest(1446, 2, condition);
}

TEST_F(Search, AFileCountNeverExceedsTheRecordsDelivered) {
    struct Case {
        uint32_t announced, size, count;
    };
    constexpr Case kCases[] = {
        {0, 11780, 0}, {64, 11780, 64}, {1000, 11780, 64}, {0xFFFFFFFF, 11780, 0}, {64, 5890, 32}};
    for (const Case& test : kCases) {
        device_.Answer(1440, FilePage(test.announced, test.size));
        EXPECT_EQ(FindFiles(100), 1);
        EXPECT_EQ(count_, test.count) << test.announced;
    }
    for (const int32_t capacity : {31, -1}) {
        EXPECT_EQ(FindFiles(capacity), 0);
        EXPECT_EQ(NET_SDK_GetLastError(), -11000);
        EXPECT_EQ(count_, 0u);
    }
}

TEST_F(Search, AFileSearchNeedsAChannelThatTheDeviceHas) {
    for (const int32_t capacity : {0, 64}) {
        for (const uint32_t channel : {5, 6, 255}) {
            EXPECT_EQ(FindFiles(capacity, {.channel = channel}), channel != 6);
            EXPECT_EQ(NET_SDK_GetLastError(), channel == 6 ? -11200 : 0);
        }
    }
}

TEST_F(Search, FilesByTimeFillTheirBlock) {
    for (const uint32_t sent : {65, 2, 0}) {
        const uint32_t count = std::min(sent, 64u);
        device_.Answer(1444, PatternBytes(sent * 724), sent);
        ASSERT_EQ(FindByTime(), 1);
        EXPECT_TRUE(
            SameBytes(RecordBytes(byTime_), ByteWriter()
                                                .U32(count)
                                                .U32(9)
                                                .Raw(ReadBytes(PatternBytes(sent * 724), 0, count * 724))
                                                .PadTo(46344)
                                                .Take()));
        ExpectRequest(1444, 12,
                      ByteWriter()
                          .U32(11)
                          .U32(12)
                          .Text("jpg", 20)
                          .U32(9)
                          .Text("PV", 32)
                          .Raw(kWireTimes)
                          .U32(13)
                          .Take());
    }
}

TEST_F(Search, TheLogComesOnePageAtATime) {
    for (const uint32_t announced : {500u, 128u, 100u, 0x80000000u}) {
        const uint32_t count = std::min(announced, 128u);
        device_.Answer(1442, Concat({Words({announced}), Letters(20480)}));
        ASSERT_EQ(FindLog(), 1);
        EXPECT_TRUE(SameBytes(
            RecordBytes(log_),
            ByteWriter().U32(count).Raw(ReadBytes(Letters(20480), 0, count * 160)).PadTo(20484).Take()));
        ExpectRequest(1442, 0, Concat({Words({4, 55}), kWireTimes}));
    }
    EXPECT_EQ(FindLog(20480), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -11000);
    EXPECT_THAT(device_.Received(), testing::IsEmpty());

    device_.Refuse(1442, 107);
    EXPECT_EQ(FindLog(), 0);
    EXPECT_TRUE(SameBytes(RecordBytes(log_), Bytes(20484)));
}

TEST_F(Search, FacesAndRemoteDevicesPassThrough) {
    device_.Answer(2000, PatternBytes(2040), 5);
    ASSERT_EQ(FindLibraries(), 1);
    EXPECT_EQ(RecordBytes(libraries_), Concat({Words({5}), PatternBytes(2040)}));
    ExpectRequest(2000, 0, {});

    FaceSearchCond condition;
    WriteBytes(condition.bytes, 0, PatternBytes(184));
    device_.Answer(2002, PatternBytes(13068));
    ASSERT_EQ(FindFaces(condition), 1);
    EXPECT_EQ(RecordBytes(faces_), PatternBytes(13068));
    ExpectRequest(2002, 0, PatternBytes(184));

    device_.Answer(1700, PatternBytes(9220));
    ASSERT_EQ(FindDevices(), 1);
    EXPECT_EQ(RecordBytes(devices_), PatternBytes(9220));
    ExpectRequest(1700, 0, Words({6}));
}

TEST_F(Search, RefusalsAndMalformedRepliesFail) {
    struct Case {
        uint16_t command;
        std::function<int32_t()> search;
        uint32_t badLength;
        bool findsFiles = false;
    };
    const Case cases[] = {
        {1440, [&] { return FindFiles(64); }, 188, true}, {1446, [&] { return FindFiles(0); }, 0, true},
        {1444, [&] { return FindByTime(); }, 724, true},  {1442, [&] { return FindLog(); }, 164},
        {2000, [&] { return FindLibraries(); }, 2041},    {2002, [&] { return FindFaces(); }, 13069},
        {1700, [&] { return FindDevices(); }, 100},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.command);
        const auto expect = [&](int32_t error) {
            EXPECT_EQ(test.search(), error == 0);
            EXPECT_EQ(NET_SDK_GetLastError(), error);
        };
        device_.Refuse(test.command, 107);
        expect(-11300);
        device_.On(test.command, [](const Request& request) { request.Reply({}, 109, 3); });
        expect(test.findsFiles ? 0 : -11501);
        EXPECT_EQ(count_ + byTime_.count, 0u);
        device_.On(test.command, [](const Request& request) { request.ReplyRaw(Words({0, 100})); });
        expect(-11000);
        if (test.badLength != 0) {
            device_.Answer(test.command, Bytes(test.badLength), 2);
            expect(-11000);
        }
    }
}

TEST_F(Search, OfFaceLibrariesWithoutAResultIsSentAndItsReplyRefused) {
    EXPECT_EQ(NET_SDK_GetFDLibBaseCfg(device_.Login(), nullptr), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -11000);
    EXPECT_EQ(device_.Received().size(), 1u);
}

}  // namespace
}  // namespace dvrlink::test

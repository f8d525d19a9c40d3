#include <dvrlink.h>
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>

#include "sdk/lan/lan_device.h"
#include "support/scoped_code_page.h"
#include "support/session_fixture.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

using testing::AnyOf;
using testing::ElementsAre;

constexpr uint32_t kSearchMs = 1000;
constexpr uint32_t kAmpleMs = 20000;

/// The initialised library, in a working folder of its own.
class Host {
public:
    Host() { std::filesystem::current_path(folder_.Path()); }
    ~Host() { std::filesystem::current_path(previous_); }

    void WriteSettings(std::string_view text) const {
        WriteWholeFile(folder_.Path("search.ini"), ToBytes(text));
    }

private:
    const std::filesystem::path previous_ = std::filesystem::current_path();
    const TempFolder folder_;
    const ScopedLibrary library_;
};

Bytes SearchOnce(uint32_t bufferSize, const char* localAddress, uint32_t waitMs = kSearchMs) {
    Bytes buffer(bufferSize);
    uint32_t filled = 1;
    EXPECT_EQ(NET_SDK_SearchDevice(buffer.data(), bufferSize, &filled, waitMs, localAddress, kLanPort), 1);
    return ReadBytes(buffer, 0, filled);
}

WireFrame SetupAnswer(uint16_t command, uint32_t status) {
    return {.command = command, .body = EncodeReply({.status = status})};
}

template <typename T>
T RecordOf(const Bytes& bytes) {
    T record{};
    std::memcpy(&record, bytes.data(), sizeof(T));
    return record;
}

Bytes NetConfig(std::string_view text, uint32_t word) {
    Bytes config = PatternBytes(144);
    WriteBytes(config, 0, ByteWriter().Text(text, text.size() + 1).Take());
    WriteU32(config, 104, word);
    return config;
}

Bytes InitSettings(std::string_view password) {
    return ByteWriter().Raw(PatternBytes(60, 1)).Text(password, 64).Raw(PatternBytes(32, 2)).Take();
}

SdkErrorCode SetInitDev(std::string_view password, uint32_t waitMs = kAmpleMs) {
    const auto settings = RecordOf<LanInitDevParam>(InitSettings(password));
    return NET_SDK_SetInitDev(151, 0, &settings, 156, waitMs);
}

Bytes NetConfigRequest(Bytes body, uint8_t flag = 0) {
    return EncodeFrame({.mark2 = 'X', .camera = flag, .command = 1532, .body = std::move(body)});
}

Bytes InitRequest(std::string_view cipherText) {
    return EncodeFrame({.flag = 1, .mark2 = 'X', .command = 1534, .body = InitSettings(cipherText)});
}

TEST(LanSearch, AsksOnEveryAdapterOrOnTheOneNamed) {
    RunInOwnNetwork([](TestNetwork& network) {
        const LanDevice first(network.AddLink(), {SearchAnswer(DeviceRecord(1))});
        const NetworkLink& secondLink = network.AddLink();
        const LanDevice second(secondLink, {SearchAnswer(DeviceRecord(2), 'Z')});
        const Host host;

        EXPECT_THAT(SearchOnce(4096, nullptr), AnyOf(Concat({DeviceRecord(1), DeviceRecord(2)}),
                                                     Concat({DeviceRecord(2), DeviceRecord(1)})));
        EXPECT_EQ(SearchOnce(312, secondLink.HostAddress().c_str()), DeviceRecord(2));
        EXPECT_THAT(second.Requests().WaitFor(2), ElementsAre(SearchRequest(), SearchRequest()));
        EXPECT_THAT(first.Requests().WaitFor(1), ElementsAre(SearchRequest()));
    });
}

TEST(LanSearch, StoresOnlyWellFormedRecordsThatFitAndWaitsItsWholeTime) {
    RunInOwnNetwork([](TestNetwork& network) {
        const LanDevice device(network.AddLink(), {SearchAnswer(DeviceRecord(7), 'Y'),
                                                   SearchAnswer(PatternBytes(300)),
                                                   SearchAnswer(PatternBytes(313)),
                                                   {.mark2 = 'X', .command = 1533, .body = DeviceRecord(8)},
                                                   SearchAnswer(DeviceRecord(1)),
                                                   SearchAnswer(DeviceRecord(1)),
                                                   SearchAnswer(DeviceRecord(2)),
                                                   SearchAnswer(DeviceRecord(3))});
        const Host host;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(SearchOnce(1000, ""), Concat({DeviceRecord(1), DeviceRecord(1), DeviceRecord(2)}));
        EXPECT_GE(std::chrono::steady_clock::now() - start, Milliseconds(kSearchMs));
    });
}

TEST(LanSearch, ReadsTheFactoryModeAtEveryStart) {
    RunInOwnNetwork([](TestNetwork& network) {
        const LanDevice device(network.AddLink());
        const Host host;
        for (const std::string mode : {"1", "2", "1", ""}) {
            host.WriteSettings("[Type]\r\nFactoryMode=" + mode + "\r\n");
            SearchOnce(312, nullptr, 0);
        }
        EXPECT_THAT(device.Requests().WaitFor(4),
                    ElementsAre(SearchRequest('Z'), SearchRequest(), SearchRequest('Z'), SearchRequest()));
    });
}

TEST(LanSearch, ContinuousSearchReportsEveryAnswerToTheFirstCaller) {
    RunInOwnNetwork([](TestNetwork& network) {
        const LanDevice device(network.AddLink(),
                               {SearchAnswer(DeviceRecord(1), 'Y'), SearchAnswer(DeviceRecord(2)),
                                SearchAnswer(PatternBytes(300))});
        Collector<Bytes> records;
        Collector<Bytes> latecomer;
        const Host host;
        ASSERT_EQ(NET_SDK_StartSearch(CollectRecord, &records, nullptr, kLanPort), 1);
        EXPECT_EQ(NET_SDK_StartSearch(CollectRecord, &latecomer, nullptr, kLanPort), 1);
        const auto seen = records.WaitFor(2);
        ASSERT_GE(seen.size(), 2U);
        EXPECT_EQ(seen[0], DeviceRecord(2));
        EXPECT_EQ(seen[1], Bytes(312));
        EXPECT_EQ(NET_SDK_StopSearch(), 1);
        EXPECT_EQ(latecomer.Size(), 0U);
    });
}

TEST(LanSearch, MayBeStoppedFromItsCallbackAndAfterCleanup) {
    RunInOwnNetwork([](TestNetwork& network) {
        const LanDevice device(network.AddLink(),
                               {SearchAnswer(DeviceRecord(1)), SearchAnswer(DeviceRecord(2))});
        Collector<Bytes> stopped;
        Collector<Bytes> records[2];
        const auto stopAndCollect = [](const uint8_t* record, void* user) {
            NET_SDK_StopSearch();
            CollectRecord(record, user);
        };
        {
            const Host host;
            ASSERT_EQ(NET_SDK_StartSearch(stopAndCollect, &stopped, nullptr, kLanPort), 1);
            stopped.WaitFor(1);
        }
        EXPECT_THAT(stopped.Items(), ElementsAre(DeviceRecord(1)));
        // A search that the clean-up found running does not stand in the way of the next.
        for (Collector<Bytes>& found : records) {
            const Host host;
            ASSERT_EQ(NET_SDK_StartSearch(CollectRecord, &found, nullptr, kLanPort), 1);
            EXPECT_FALSE(found.WaitFor(1).empty());
        }
        EXPECT_EQ(NET_SDK_StopSearch(), 1);
    });
}

TEST(LanSearch, ShowsASenderThatNeverEndsItsFrameOnlyWhenItSendsMore) {
    RunInOwnNetwork([](TestNetwork& network) {
        const NetworkLink& link = network.AddLink();
        const auto forger = link.OpenDeviceSocket(link.DeviceAddress(1));
        const auto device = link.OpenDeviceSocket(link.DeviceAddress(2));
        const Bytes unfinished = EncodeFrame(SearchAnswer(DeviceRecord(0)));
        Collector<Bytes> records;
        const Host host;
        testing::internal::CaptureStdout();
        ASSERT_EQ(NET_SDK_StartSearch(CollectRecord, &records, nullptr, kLanPort), 1);
        for (const size_t part : {0, 1}) {
            forger->SendTo("255.255.255.255", kLanPort, ReadBytes(unfinished, 100 * part, 100));
            for (uint32_t number = 1; number <= 50; ++number) {
                device->SendTo("255.255.255.255", kLanPort, EncodeFrame(SearchAnswer(DeviceRecord(number))));
            }
            records.WaitFor(50 * (part + 1));
        }
        EXPECT_EQ(NET_SDK_StopSearch(), 1);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(records.Size(), 100U);
        for (const std::string_view line :
             {"--- tmen nWri 100,tem nRed 0\n", "--- tmen nWri 200,tem nRed 0\n"}) {
            size_t count = 0;
            for (size_t at = printed.find(line); at != std::string::npos; at = printed.find(line, at + 1)) {
                ++count;
            }
            EXPECT_EQ(count, 1U) << line;
        }
    });
}

TEST(LanSetup, SendsNetworkSettingsAndReturnsTheVerdict) {
    RunInOwnNetwork([](TestNetwork& network) {
        constexpr uint16_t kOtherPort = 40000;
        network.AddLink();
        const NetworkLink& link = network.AddLink();
        LanDevice device(link, {SetupAnswer(1535, 107), SetupAnswer(1533, 100)}, kOtherPort);
        const Host host;
        const auto send = [&](LanNetConfig config, uint32_t waitMs) {
            const SdkErrorCode result =
                NET_SDK_SetConfigOverNet(20, 0, &config, 144, waitMs, link.HostAddress().c_str(), kOtherPort);
            return std::pair(result, config.word);
        };
        const Bytes plain = NetConfig("Gate", 0xABC21234);
        EXPECT_EQ(send(RecordOf<LanNetConfig>(plain), kAmpleMs), std::pair(0, 0xABC21234));

        device.AnswerWith({SetupAnswer(1533, 203)});
        EXPECT_EQ(send(RecordOf<LanNetConfig>(NetConfig("Gate", 0xABC31234)), kAmpleMs),
                  std::pair(-11301, 0x1234U));
        EXPECT_EQ(NET_SDK_GetLastError(), -11301);

        // Its own request comes back, and is no answer.
        device.AnswerWith({});
        EXPECT_EQ(send(RecordOf<LanNetConfig>(plain), 100).first, -10005);
        EXPECT_THAT(device.Requests().WaitFor(3),
                    ElementsAre(NetConfigRequest(plain), NetConfigRequest(NetConfig("Gate", 0x1234), 1),
                                NetConfigRequest(plain)));
    });
}

TEST(LanSetup, SendsTheLeadingTextAsUtf8WithoutReachingTheWord) {
    RunInOwnNetwork([](TestNetwork& network) {
        const ScopedCodePage codePage(ScopedCodePage::Latin1);
        if (!codePage.IsActive()) {
            GTEST_SKIP() << ScopedCodePage::kUnavailable;
        }
        const LanDevice device(network.AddLink(), {SetupAnswer(1533, 100)});
        const Host host;
        const std::string filler(100, 'x');
        for (const Bytes& bytes : {NetConfig("T\xFCr", 7), NetConfig("\xFC\xFC\xFC" + filler, 7)}) {
            auto config = RecordOf<LanNetConfig>(bytes);
            EXPECT_EQ(NET_SDK_SetConfigOverNet(20, 0, &config, 144, kAmpleMs, nullptr, kLanPort), 0);
            EXPECT_EQ(RecordBytes(config), bytes);
        }
        EXPECT_THAT(
            device.Requests().WaitFor(2),
            ElementsAre(NetConfigRequest(NetConfig("T\xC3\xBCr", 7)),
                        NetConfigRequest(NetConfig("\xC3\xBC\xC3\xBC\xC3\xBC" + filler.substr(3), 7))));
    });
}

TEST(LanSetup, CutsALeadingTextThatOutgrowsItsRoomAfterAWholeCharacter) {
    RunInOwnNetwork([](TestNetwork& network) {
        const ScopedCodePage codePage(ScopedCodePage::Gbk);
        if (!codePage.IsActive()) {
            GTEST_SKIP() << ScopedCodePage::kUnavailable;
        }
        const LanDevice device(network.AddLink(), {SetupAnswer(1533, 100)});
        const Host host;
        std::string text;
        for (int i = 0; i < 51; ++i) {
            text += "\xD6\xD0";
        }
        const Bytes bytes = NetConfig(text, 7);
        auto config = RecordOf<LanNetConfig>(bytes);
        EXPECT_EQ(NET_SDK_SetConfigOverNet(20, 0, &config, 144, kAmpleMs, nullptr, kLanPort), 0);
        EXPECT_EQ(RecordBytes(config), bytes);

        // 34 characters take 102 bytes in UTF-8, and the 35th would not leave room for the terminator.
        std::string utf8;
        for (int i = 0; i < 34; ++i) {
            utf8 += "\xE4\xB8\xAD";
        }
        EXPECT_THAT(device.Requests().WaitFor(1), ElementsAre(NetConfigRequest(NetConfig(utf8, 7))));
    });
}

TEST(LanSetup, SendsAPasswordOnlyWhenItFitsAndTheKeyIsKnown) {
    RunInOwnNetwork([](TestNetwork& network) {
        LanDevice device(network.AddLink(), {SetupAnswer(1533, 107), SetupAnswer(1535, 100)});
        const Host host;
        EXPECT_EQ(SetInitDev("password"), -11001);
        EXPECT_EQ(NET_SDK_GetLastError(), -11001);

        host.WriteSettings("[Setup]\nKeyText=abc\n");
        EXPECT_EQ(SetInitDev(std::string(41, 'p')), -10002);
        EXPECT_EQ(SetInitDev(std::string(64, 'p')), -10002);
        EXPECT_EQ(SetInitDev("secret"), 0);
        device.AnswerWith({SetupAnswer(1535, 107)});
        EXPECT_EQ(SetInitDev(std::string(40, 'p')), -11300);
        EXPECT_THAT(device.Requests().WaitFor(2),
                    ElementsAre(InitRequest("maSaZn/b8tI="),
                                InitRequest("KSfLlgz/IaQpJ8uWDP8hpCkny5YM/yGkKSfLlgz/IaQpJ8uWDP8hpA==")));
    });
}

TEST(LanSetup, BorrowsTheSocketOfAContinuousSearchAndDoesNotWait) {
    RunInOwnNetwork([](TestNetwork& network) {
        constexpr uint16_t kSearchPort = 40000;
        const LanDevice device(network.AddLink(), {SetupAnswer(1533, 100), SetupAnswer(1535, 100)},
                               kSearchPort);
        const Host host;
        host.WriteSettings("[Setup]\nKeyText=abc\n");
        ASSERT_EQ(NET_SDK_StartSearch(nullptr, nullptr, nullptr, kSearchPort), 1);

        auto config = RecordOf<LanNetConfig>(NetConfig("Gate", 0));
        EXPECT_EQ(NET_SDK_SetConfigOverNet(20, 0, &config, 144, kAmpleMs, nullptr, kLanPort), -10007);
        EXPECT_EQ(SetInitDev("secret"), -10007);
        const auto both =
            testing::IsSupersetOf({NetConfigRequest(RecordBytes(config)), InitRequest("maSaZn/b8tI=")});
        EXPECT_THAT(device.Requests().WaitUntil(testing::Matches(both)), both);
    });
}

struct Refusal {
    std::function<int32_t()> call;
    int32_t result;
    SdkErrorCode error;
};

void ExpectRefusals(const std::vector<Refusal>& refusals) {
    for (size_t i = 0; i < refusals.size(); ++i) {
        NET_SDK_CloseAlarmChan(0xBAD0BAD);  // leaves another last error
        EXPECT_EQ(refusals[i].call(), refusals[i].result) << i;
        EXPECT_EQ(NET_SDK_GetLastError(), refusals[i].error) << i;
    }
}

TEST(Lan, RefusesBadArguments) {
    const Host host;
    uint8_t buffer[312];
    uint32_t filled = 0;
    LanNetConfig config{};
    const LanInitDevParam settings{};
    ExpectRefusals({
        {[&] { return NET_SDK_SearchDevice(nullptr, 312, &filled, 0, kLoopback, 0); }, 0, -10002},
        {[&] { return NET_SDK_SearchDevice(buffer, 312, nullptr, 0, kLoopback, 0); }, 0, -10002},
        {[&] { return NET_SDK_SetConfigOverNet(20, 0, nullptr, 144, 0, kLoopback, 0); }, -10002, -10002},
        {[&] { return NET_SDK_SetConfigOverNet(20, 0, &config, 143, 0, kLoopback, 0); }, -10007, -10007},
        {[&] { return NET_SDK_SetConfigOverNet(151, 0, &config, 144, 0, kLoopback, 0); }, -10002, -10002},
        {[&] { return NET_SDK_SetInitDev(151, 0, nullptr, 156, 0); }, -10002, -10002},
        {[&] { return NET_SDK_SetInitDev(20, 0, &settings, 156, 0); }, -10007, -10007},
        {[&] { return NET_SDK_SetInitDev(151, 0, &settings, 144, 0); }, -10007, -10007},
    });
}

TEST(Lan, FailsWhenNoSocketCanBeOpened) {
    RunInOwnNetwork([](TestNetwork& network) {
        const std::string notOurs = network.AddLink().DeviceAddress();
        uint8_t buffer[312];
        uint32_t filled = 1;
        LanNetConfig config{};
        const auto expectFailures = [&](const char* address) {
            ExpectRefusals({
                {[&] { return NET_SDK_SearchDevice(buffer, 312, &filled, 0, address, kLanPort); }, 0, -10007},
                {[&] { return NET_SDK_StartSearch(nullptr, nullptr, address, kLanPort); }, 0, -10007},
                {[&] { return NET_SDK_SetConfigOverNet(20, 0, &config, 144, 0, address, kLanPort); }, -10007,
                 -10007},
            });
        };
        expectFailures(nullptr);  // before NET_SDK_Init
        const Host host;
        expectFailures(notOurs.c_str());
        EXPECT_EQ(filled, 0U);
    });
}

TEST(AlarmCenter, StartsAndStopsWithoutListening) {
    RunInOwnNetwork([](TestNetwork&) {
        const Host host;
        EXPECT_EQ(NET_SDK_StopAlarmCenterListen(), 0);
        EXPECT_EQ(NET_SDK_StartAlarmCenterListen(15002, 0, 0), 1);
        EXPECT_EQ(NET_SDK_StartAlarmCenterListen(15002, 0, 0), 1);
        EXPECT_EQ(TcpConnection::Connect(kLoopback, 15002), nullptr);
        EXPECT_EQ(NET_SDK_StopAlarmCenterListen(), 0);
    });
}

}  // namespace
}  // namespace dvrlink::test

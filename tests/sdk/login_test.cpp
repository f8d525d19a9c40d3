#include <gmock/gmock.h>

#include <array>
#include <future>
#include <list>

#include "support/collector.h"
#include "support/latch.h"
#include "support/process_counts.h"
#include "support/session_fixture.h"

extern "C" SdkErrorCode LogInFromC(const char* address, uint16_t port, DvrDeviceInfo* information);

namespace dvrlink::test {
namespace {

constexpr SdkErrorCode kUntouched = 12345;

struct Attempt {
    const char* address = kLoopback;
    const char* userName = "admin";
    const char* password = "abc";
    uint32_t mode = 0;
    uint32_t timeoutMs = 20000;
    const char* localAddress = nullptr;
};

/// The handle, the error word and the last error of a thread that had none.
std::tuple<DvrHandle, SdkErrorCode, SdkErrorCode> Try(uint16_t port, const Attempt& with = {}) {
    const auto attempt = [&] {
        SdkErrorCode error = kUntouched;
        const DvrHandle login = NET_SDK_Login(with.address, port, with.userName, with.password, nullptr,
                                              with.mode, &error, with.timeoutMs, 0, with.localAddress);
        return std::tuple(login, error, NET_SDK_GetLastError());
    };
    return std::async(std::launch::async, attempt).get();
}

auto Failed(SdkErrorCode errorWord, SdkErrorCode lastError = 0) {
    return std::tuple(DvrHandle{0}, errorWord, lastError);
}

TEST(Login, SendsTheRequestOfEachClientKind) {
    const std::string longText(64, 'x');
    const struct {
        Attempt attempt;
        std::string password;
        uint32_t clientType;
    } cases[] = {
        {{.mode = 0}, "LkM7s2Ht", 2},
        {{.mode = 1}, "LkM7s2Ht", 8},
        {{.mode = 2}, "LkM7s2Ht", 10},
        {{.mode = 10}, "abc", 2},
        {{.mode = 101}, "LkM7s2Ht", 7},
        {{.mode = 3}, "LkM7s2Ht", 0},
        {{.mode = 0x1001}, "LkM7s2Ht", 8},
        {{.userName = longText.c_str(), .password = longText.c_str(), .mode = 10}, longText, 2},
    };
    SimulatedDevice device;
    const ScopedLibrary library;
    for (const auto& row : cases) {
        device.ClearRequests();
        const auto [login, error, lastError] = Try(device.Port(), row.attempt);
        EXPECT_NE(login, 0U);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(device.WaitFor(1000).raw, ByteWriter()
                                                .U8(0xFF)
                                                .U8(0)
                                                .U8(1)
                                                .PadTo(14)
                                                .U16(1000)
                                                .U32(72)
                                                .Text(row.attempt.userName, 32)
                                                .Text(row.password, 32)
                                                .U32(1)
                                                .U32(row.clientType)
                                                .Take())
            << "mode " << row.attempt.mode;
    }
}

TEST(Login, RefusesBadCallsWithoutConnecting) {
    SimulatedDevice device;
    const uint16_t port = device.Port();
    EXPECT_EQ(Try(port), Failed(kUntouched, -10001));
    {
        const ScopedLibrary library;
        const std::string longName(65, 'x');
        EXPECT_EQ(Try(port, {.address = nullptr}), Failed(kUntouched, -10002));
        EXPECT_EQ(Try(port, {.userName = nullptr}), Failed(kUntouched, -10002));
        EXPECT_EQ(Try(port, {.password = nullptr}), Failed(kUntouched, -10002));
        EXPECT_EQ(Try(port, {.userName = longName.c_str()}), Failed(kUntouched, -10002));
        for (const uint32_t mode : {0x100, 0x200, 0x400, 0x800}) {
            EXPECT_EQ(Try(port, {.mode = mode}), Failed(-1));
        }
        EXPECT_EQ(Try(port, {.address = "", .mode = 0x100}), Failed(kUntouched));
        // No resolver can even put this name in a query.
        EXPECT_EQ(Try(port, {.address = "not..a name"}), Failed(kUntouched));
        EXPECT_EQ(Try(port, {.localAddress = "not an address"}), Failed(-11307));
        NET_SDK_SetConnectTime(5000, 0);
        EXPECT_EQ(Try(port), Failed(-11307));
    }
    EXPECT_EQ(Try(port), Failed(kUntouched, -10001));
    EXPECT_EQ(device.AcceptedConnections(), 0U);
}

TEST(Login, SaysWhyTheDeviceDidNotAcceptAndLeavesNoConnection) {
    SimulatedDevice device;
    const ScopedLibrary library;
    device.Refuse(1000, 203);
    EXPECT_EQ(Try(device.Port()), Failed(-11301));

    device.On(1000, [](const Request& request) {
        request.ReplyRaw(Words({4, 0, 205, 0, 0, 0}));
        request.link->Close();
    });
    EXPECT_EQ(Try(device.Port()), Failed(-11302)) << "a refusal counts although the device hangs up at once";

    device.On(1000, [](const Request& request) {
        request.ReplyRaw(ByteWriter().Raw(Words({4, 0, 100})).PadTo(23).Take());
    });
    EXPECT_EQ(Try(device.Port()), Failed(-11000));

    device.Ignore(1000);
    EXPECT_EQ(Try(device.Port(), {.timeoutMs = 50}), Failed(-10005));
    device.HangUp(1000);
    EXPECT_EQ(Try(device.Port(), {.timeoutMs = 50}), Failed(-10005));
    EXPECT_TRUE(Eventually([&] { return device.OpenConnections() == 0; }));

    device.StopListening();
    EXPECT_EQ(Try(device.Port()), Failed(-11307));
}

TEST(Login, TakesAReplyInPiecesAndALocalAddress) {
    SimulatedDevice device;
    const ScopedLibrary library;
    device.Fragment(1000, 3);
    EXPECT_NE(
        NET_SDK_Login(kLoopback, device.Port(), "admin", "", nullptr, 0, nullptr, 20000, 0, "127.0.0.2"), 0U);
    EXPECT_EQ(device.CommandLink()->Peer().address, "127.0.0.2");
}

TEST(Login, ReachesADeviceOverIPv6) {
    if (!HasIpv6Loopback()) {
        GTEST_SKIP() << "no IPv6 here";
    }
    const Session session({.address = kLoopbackV6});
    EXPECT_NE(session.login, 0U);
}

TEST(Login, WorksFromC) {
    const SimulatedDevice device({.secondChannels = 3, .version = "V9.87"});
    DvrDeviceInfo information{};
    EXPECT_EQ(LogInFromC(device.Address(), device.Port(), &information), 0);
    EXPECT_STREQ(information.version, "V9.87");
    EXPECT_EQ(information.secondChannelCount, 3U);
}

TEST(Logout, ClosesTheConnection) {
    const Session session;
    EXPECT_EQ(NET_SDK_Logout(session.login), 1);
    EXPECT_TRUE(session.device.CommandLink()->WaitClosed());
}

// The write has no time limit, so a logout that waited for the callback first would never return.
TEST(Logout, EndsTheRequestOfACallbackBeforeItWaitsForThatCallback) {
    const auto write = [](DvrHandle, uint32_t, const uint8_t*, uint32_t, void* login) {
        const uint8_t record[8] = {};
        return NET_SDK_SetDevConfig(*static_cast<DvrHandle*>(login), 43, 0, record, 8, 0xFFFFFFFF);
    };
    Session session;
    session.device.Ignore(1040);
    const RealPlayClientInfo client{};
    NET_SDK_SetRealDataCallBack(NET_SDK_RealPlay(session.login, &client, 0), write, &session.login);
    session.device.LiveLink(0)->Send({.command = 1412, .body = {1}});
    const Request unanswered = session.device.WaitFor(1040);

    auto logout = std::async(std::launch::async, NET_SDK_Logout, session.login);
    EXPECT_EQ(logout.wait_for(kPatience), std::future_status::ready);
    unanswered.Reply();
}

TEST(Logout, MayRaceWithCallsOnTheSameHandle) {
    SimulatedDevice device;
    const ScopedLibrary library;
    for (int round = 0; round < 10; ++round) {
        const DvrHandle login = LogIn(device);
        std::atomic<int> logouts = 0;
        Latch busy(4);
        std::list<std::jthread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&] {
                busy.CountDown();
                while (NET_SDK_SetupSmartParamChan(login)) {
                    NET_SDK_SetupAlarmChan(login);
                    NET_SDK_CloseAlarmChan(login);
                    NET_SDK_CloseSmartParamChan(login);
                }
                EXPECT_EQ(NET_SDK_GetLastError(), -10003);
            });
        }
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&] {
                busy.Wait();
                logouts += NET_SDK_Logout(login);
            });
        }
        threads.clear();
        EXPECT_EQ(logouts, 1);
    }
}

struct Loss {
    DvrHandle login;
    std::string address;
    uint32_t port;
    DvrBool loggedOut;

    bool operator==(const Loss&) const = default;
};

void LogOutTheLost(DvrHandle login, char* address, uint32_t port, void* user) {
    static_cast<Collector<Loss>*>(user)->Add({login, address, port, NET_SDK_Logout(login)});
}

TEST(Disconnection, IsReportedOnceAndMayBeAnsweredWithALogout) {
    Collector<Loss> losses;
    SimulatedDevice device;
    {
        const ScopedLibrary library(LogOutTheLost, &losses);
        const DvrHandle lost = LogIn(device);
        const LinkPtr link = device.CommandLink();
        const DvrHandle kept = LogIn(device);
        link->Close();
        EXPECT_EQ(losses.WaitFor(1), (std::vector<Loss>{{lost, kLoopback, device.Port(), 1}}));
        EXPECT_EQ(NET_SDK_SetupAlarmChan(kept), 1);
    }
    EXPECT_EQ(losses.Size(), 1U) << "a clean-up is no loss";
}

TEST(Disconnection, RightAfterTheLoginReplyIsReportedToo) {
    Collector<Loss> losses;
    SimulatedDevice device;
    device.On(1000, [&](const Request& request) {
        device.AnswerByDefault(request);
        request.link->Close();
    });
    const ScopedLibrary library(LogOutTheLost, &losses);
    for (size_t count = 1; count <= 10; ++count) {
        const DvrHandle login = LogIn(device);
        const auto reported = losses.WaitFor(count);
        ASSERT_EQ(reported.size(), count);
        EXPECT_EQ(reported.back().login, login);
    }
}

TEST(Disconnection, OfADeviceThatIsLoggedOutBeforeItsTurnIsNotReported) {
    struct Host {
        Collector<DvrHandle> lost;
        Latch mayGoOn{1};
    } host;
    SimulatedDevice device;
    const ScopedLibrary library(
        [](DvrHandle login, char*, uint32_t, void* user) {
            static_cast<Host*>(user)->lost.Add(login);
            static_cast<Host*>(user)->mayGoOn.Wait();
        },
        &host);
    std::array<DvrHandle, 4> logins{};
    for (DvrHandle& login : logins) {
        login = LogIn(device);
        device.CommandLink()->Close();
        // A send fails from the moment that the loss is known.
        EXPECT_TRUE(
            Eventually([&] { return NET_SDK_CloseAlarmChan(login), !NET_SDK_SetupAlarmChan(login); }));
        EXPECT_EQ(NET_SDK_GetLastError(), -11200);
        host.lost.WaitFor(1);
    }
    EXPECT_EQ(NET_SDK_Logout(logins[1]), 1);
    host.mayGoOn.CountDown();
    EXPECT_THAT(host.lost.WaitFor(3), testing::UnorderedElementsAre(logins[0], logins[2], logins[3]));
}

TEST(LastError, BelongsToItsThreadAndIsClearedByTheCleanUp) {
    NET_SDK_Logout(9999);
    // One after the other, so that the system may reuse a dead thread's id.
    for (int i = 0; i < 20; ++i) {
        std::jthread([] {
            EXPECT_EQ(NET_SDK_GetLastError(), 0);
            NET_SDK_Login(nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, 0, nullptr);
            EXPECT_EQ(NET_SDK_GetLastError(), -10001);
        }).join();
    }
    EXPECT_EQ(NET_SDK_GetLastError(), -10003);
    EXPECT_EQ(NET_SDK_Cleanup(), 1);
    EXPECT_EQ(NET_SDK_GetLastError(), 0);
}

TEST(Library, ASecondInitStartsNothingAndOneCleanUpEndsAll) {
    SimulatedDevice device;
    const size_t threadsBefore = ThreadCount();
    ASSERT_EQ(NET_SDK_Init(nullptr, nullptr), 1);
    const size_t threadsRunning = ThreadCount();
    ASSERT_EQ(NET_SDK_Init(nullptr, nullptr), 1);
    EXPECT_LE(ThreadCount(), threadsRunning);

    const DvrHandle login = LogIn(device);
    EXPECT_EQ(NET_SDK_Cleanup(), 1);
    EXPECT_TRUE(device.CommandLink()->WaitClosed());
    EXPECT_EQ(NET_SDK_Logout(login), 0);
    EXPECT_TRUE(Eventually([&] { return ThreadCount() <= threadsBefore; }));
}

TEST(Library, DigestsAPasswordIntoEightCharacters) {
    std::string digest(9, '#');
    NET_SDK_MD5Encrypt(digest.data(), "abc");
    EXPECT_EQ(digest, "LkM7s2Ht#");
}

}  // namespace
}  // namespace dvrlink::test

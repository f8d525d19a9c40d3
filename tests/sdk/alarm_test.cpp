#include <algorithm>
#include <numeric>
#include <thread>

#include "support/collector.h"
#include "support/latch.h"
#include "support/session_fixture.h"

namespace dvrlink::test {
namespace {

using Message = std::pair<DvrHandle, Bytes>;

void Collect(DvrHandle login, char* data, uint32_t length, void* user) {
    static_cast<Collector<Message>*>(user)->Add({login, ToBytes(data, length)});
}

void CollectLoss(DvrHandle login, char* /*address*/, uint32_t /*port*/, void* user) {
    static_cast<Collector<DvrHandle>*>(user)->Add(login);
}

WireFrame Push(uint16_t command, Bytes payload) {
    return {.command = command, .body = EncodeReply({.payload = std::move(payload)})};
}

Bytes NumberedAlarm(uint32_t number) {
    return ByteWriter().U32(1).U32(number).PadTo(44).Take();
}

std::vector<uint32_t> Numbers(const std::vector<Message>& messages) {
    std::vector<uint32_t> numbers;
    for (const Message& message : messages) {
        numbers.push_back(ReadU32(message.second, 4));
    }
    return numbers;
}

std::vector<uint32_t> SortedNumbers(const std::vector<Message>& messages) {
    auto numbers = Numbers(messages);
    std::ranges::sort(numbers);
    return numbers;
}

std::vector<uint32_t> OneTo(uint32_t count) {
    std::vector<uint32_t> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}

/// A host that logs a lost device out at once, noting how many messages came before. Its other callbacks hold
/// up the thread that calls them, the first time, until the test lets them go on.
struct HeldHost {
    using Loss = std::pair<size_t /*messages before*/, DvrBool /*logged out*/>;

    static void OnMessage(DvrHandle login, char* data, uint32_t length, void* user) {
        auto& host = *static_cast<HeldHost*>(user);
        Collect(login, data, length, &host.messages);
        host.mayGoOn.Wait();
    }
    static void OnUpgrade(DvrHandle, DvrHandle, uint32_t, uint32_t, void* user) {
        auto& host = *static_cast<HeldHost*>(user);
        host.upgradeEvents.Add(1);
        host.mayGoOn.Wait();
    }
    static void OnLoss(DvrHandle login, char*, uint32_t, void* user) {
        auto& host = *static_cast<HeldHost*>(user);
        const size_t before = host.messages.Size();
        host.losses.Add({before, NET_SDK_Logout(login)});
    }

    Collector<Message> messages;
    Collector<int> upgradeEvents;
    Collector<Loss> losses;
    Latch mayGoOn{1};
};

// A send fails from the moment that the loss is known.
bool KnowsOfTheLoss(DvrHandle login) {
    return Eventually([&] { return !NET_SDK_PTZControl(login, 0, 0, 0, 0, 0, 0); });
}

WireFrame Numbered(uint32_t number) {
    return Push(1504, NumberedAlarm(number));
}

Bytes NumberedBurst(uint32_t first, uint32_t last) {
    ByteWriter burst;
    for (uint32_t number = first; number <= last; ++number) {
        burst.Raw(EncodeFrame(Numbered(number)));
    }
    return burst.Take();
}

TEST(Alarms, AreSubscribedToOnceAndUnsubscribedByCloseOrLogout) {
    const Session session;
    const auto frame = [](uint16_t command) {
        const uint32_t id = SimulatedDevice::kFirstSession;
        return EncodeFrame({.session = id, .command = command, .body = Words({id, command, 0})});
    };
    EXPECT_EQ(NET_SDK_CloseAlarmChan(session.login), 0);
    EXPECT_EQ(NET_SDK_GetLastError(), -10003);
    for (const auto call :
         {NET_SDK_SetupAlarmChan, NET_SDK_SetupAlarmChan, NET_SDK_CloseAlarmChan, NET_SDK_SetupSmartParamChan,
          NET_SDK_CloseSmartParamChan, NET_SDK_SetupAlarmChan, NET_SDK_Logout}) {
        EXPECT_EQ(call(session.login), 1);
    }
    ASSERT_TRUE(session.device.CommandLink()->WaitClosed());
    std::vector<Bytes> sent;
    for (const Request& request :
         session.device.Requests([](const Request& any) { return any.command >= 1500; })) {
        sent.push_back(request.raw);
    }
    EXPECT_EQ(sent, (std::vector{frame(1500), frame(1502), frame(1500), frame(1502)}));
}

TEST(Alarms, EachPushReachesBothCallbacks) {
    const Bytes alarm = PatternBytes(44, 1);
    const Bytes data = PatternBytes(72, 2);
    const Bytes text = Concat({Bytes{'$', 0}, PatternBytes(35)});
    const struct {
        WireFrame push;
        Bytes message;
        Bytes messageData;
    } cases[] = {
        {Push(1504, alarm), alarm, Bytes(72)},  {Push(1504, text), text, Bytes(72)},
        {Push(1504, {}), Bytes(44), Bytes(72)}, {Push(1504, PatternBytes(45)), Bytes(44), Bytes(72)},
        {Push(1510, data), Bytes(44), data},    {Push(1510, PatternBytes(71)), Bytes(44), Bytes(72)},
    };
    Collector<Message> calls;
    const Session session;
    NET_SDK_SetDVRMessCallBack(Collect, &calls);
    NET_SDK_SetDVRMessDataCallBack(Collect, &calls);
    ASSERT_TRUE(NET_SDK_SetupAlarmChan(session.login));
    ASSERT_TRUE(NET_SDK_SetupSmartParamChan(session.login));
    for (const auto& row : cases) {
        session.device.CommandLink()->Send(row.push);
        EXPECT_EQ(calls.WaitFor(2),
                  (std::vector<Message>{{session.login, row.message}, {session.login, row.messageData}}));
        calls.Clear();
    }
}

TEST(Alarms, ABurstThatBeginsWithTheSubscriptionArrivesWhole) {
    constexpr uint32_t kCount = 20000;
    Collector<Message> messages;
    Session session;
    session.device.On(1500,
                      [](const Request& request) { request.link->SendRaw(NumberedBurst(0, kCount - 1)); });
    NET_SDK_SetDVRMessCallBack(Collect, &messages);
    ASSERT_TRUE(NET_SDK_SetupAlarmChan(session.login));

    auto numbers = Numbers(messages.WaitFor(kCount));
    std::ranges::sort(numbers);
    std::vector<uint32_t> expected(kCount);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_TRUE(numbers == expected);
}

TEST(Alarms, ABacklogComesNewestFirstWithoutTheDevicesThatLoggedOut) {
    HeldHost host;
    Session session;
    NET_SDK_SetDVRMessCallBack(HeldHost::OnMessage, &host);
    // A connection's frames go up in order, so a request's reply proves that earlier alarms are queued.
    const auto queueAlarms = [&](DvrHandle login, std::initializer_list<uint32_t> numbers) {
        EXPECT_TRUE(NET_SDK_SetupAlarmChan(login));
        for (const uint32_t number : numbers) {
            session.device.CommandLink()->Send(Numbered(number));
        }
        EXPECT_TRUE(NET_SDK_ControlDVR(login, 0, 20000));
    };
    queueAlarms(session.login, {0});
    host.messages.WaitFor(1);
    queueAlarms(session.login, {1, 2, 3});
    const DvrHandle leaving = LogIn(session.device);
    queueAlarms(leaving, {8, 9});
    NET_SDK_Logout(leaving);

    host.mayGoOn.CountDown();
    EXPECT_EQ(Numbers(host.messages.WaitFor(4)), (std::vector<uint32_t>{0, 3, 2, 1}));
}

TEST(Alarms, QueuedWhenTheDeviceHungUpReachAHostThatLogsItOutOnItsLoss) {
    constexpr uint32_t kCount = 500;
    HeldHost host;
    SimulatedDevice device;
    const ScopedLibrary library(HeldHost::OnLoss, &host);
    const DvrHandle login = LogIn(device);
    NET_SDK_SetDVRMessCallBack(HeldHost::OnMessage, &host);
    ASSERT_TRUE(NET_SDK_SetupAlarmChan(login));
    device.CommandLink()->Send(Numbered(0));
    host.messages.WaitFor(1);

    // The reply to a request, which comes after the alarms, proves them queued; then the device hangs up.
    device.On(1450, [&](const Request& request) {
        request.link->SendRaw(NumberedBurst(1, kCount));
        device.AnswerByDefault(request);
        request.link->Close();
    });
    EXPECT_TRUE(NET_SDK_ControlDVR(login, 0, 20000));
    EXPECT_TRUE(KnowsOfTheLoss(login));
    host.mayGoOn.CountDown();

    std::vector<uint32_t> expected(kCount + 1);
    std::iota(expected.rbegin(), expected.rend() - 1, 1);
    EXPECT_EQ(host.losses.WaitFor(1), (std::vector<HeldHost::Loss>{{kCount + 1, 1}}));
    EXPECT_TRUE(Numbers(host.messages.Items()) == expected) << "newest first, after the one that was held";
}

TEST(Alarms, OnTheirWayUpWhenTheDeviceHungUpReachAHostThatLogsItOutOnItsLoss) {
    constexpr uint32_t kCount = 500;
    HeldHost host;
    SimulatedDevice device;
    const ScopedLibrary library(HeldHost::OnLoss, &host);
    const DvrHandle login = LogIn(device);
    NET_SDK_SetDVRMessCallBack(Collect, &host.messages);
    ASSERT_TRUE(NET_SDK_SetupAlarmChan(login));
    // The host's callback for the device's word on an upgrade holds up the alarms behind it.
    ASSERT_NE(NET_SDK_StartUpgrade(login, 10, 0, HeldHost::OnUpgrade, &host), 0U);
    const Bytes progress = EncodeFrame({.command = 1524, .body = EncodeReply({.status = 37})});
    device.CommandLink()->SendRaw(Concat({progress, NumberedBurst(1, kCount)}));
    device.CommandLink()->Close();
    host.upgradeEvents.WaitFor(1);
    EXPECT_TRUE(KnowsOfTheLoss(login));
    host.mayGoOn.CountDown();

    EXPECT_EQ(host.losses.WaitFor(1), (std::vector<HeldHost::Loss>{{kCount, 1}}));
    EXPECT_TRUE(SortedNumbers(host.messages.Items()) == OneTo(kCount));
}

TEST(Alarms, ThatReachedTheHostBeforeAHangUpAreDeliveredThoughASendFailedMeanwhile) {
    // More than a connection's frame area and the chunk that finds no room there hold, so that the rest
    // waits in the system's buffer; and little more, since that buffer does not always take in what its
    // size says.
    constexpr size_t kBurstBytes = (1 << 20) + (40 << 10);
    const auto count = static_cast<uint32_t>(kBurstBytes / EncodeFrame(Numbered(1)).size());
    HeldHost host;
    SimulatedDevice device;
    const ScopedLibrary library(HeldHost::OnLoss, &host);
    const DvrHandle login = LogIn(device);
    const LinkPtr link = device.CommandLink();
    if (!link->Unacknowledged()) {
        GTEST_SKIP() << "this system cannot tell what a connection has yet to deliver";
    }
    NET_SDK_SetDVRMessCallBack(Collect, &host.messages);
    ASSERT_TRUE(NET_SDK_SetupAlarmChan(login));
    ASSERT_NE(NET_SDK_StartUpgrade(login, 10, 0, HeldHost::OnUpgrade, &host), 0U);
    const Bytes progress = EncodeFrame({.command = 1524, .body = EncodeReply({.status = 37})});
    link->SendRaw(Concat({progress, NumberedBurst(1, count)}));
    host.upgradeEvents.WaitFor(1);
    // All of it has reached the host's side, so none is lost with the reset that the hang-up brings.
    EXPECT_TRUE(Eventually([&] { return link->Unacknowledged() == 0U; }))
        << *link->Unacknowledged() << " bytes have not";
    link->Close();
    EXPECT_TRUE(Eventually([&] { return !NET_SDK_PTZControl(login, 0, 0, 0, 0, 0, 0); })) << "a send fails";
    host.mayGoOn.CountDown();

    EXPECT_EQ(host.losses.WaitFor(1), (std::vector<HeldHost::Loss>{{count, 1}}));
    const auto numbers = SortedNumbers(host.messages.Items());
    EXPECT_TRUE(numbers == OneTo(count)) << numbers.size() << " of " << count;
}

TEST(Alarms, ALossAsTheCleanUpBeginsIsReportedAndNoFurtherMessage) {
    HeldHost host;
    Collector<DvrHandle> losses;
    SimulatedDevice device;
    const ScopedLibrary library(CollectLoss, &losses);
    const DvrHandle login = LogIn(device);
    NET_SDK_SetDVRMessCallBack(HeldHost::OnMessage, &host);
    ASSERT_TRUE(NET_SDK_SetupAlarmChan(login));
    device.CommandLink()->Send(Numbered(0));
    host.messages.WaitFor(1);
    device.CommandLink()->Send(Numbered(1));
    EXPECT_TRUE(NET_SDK_ControlDVR(login, 0, 20000));

    // The clean-up tells the dispatcher to end before it ends the subscription, on which the device hangs up.
    device.HangUp(1502);
    std::jthread cleanUp([] { NET_SDK_Cleanup(); });
    device.WaitFor(1502);
    EXPECT_TRUE(KnowsOfTheLoss(login));
    host.mayGoOn.CountDown();
    cleanUp.join();

    EXPECT_EQ(losses.Items(), std::vector{login});
    EXPECT_EQ(Numbers(host.messages.Items()), std::vector<uint32_t>{0});
}

TEST(Alarms, ALossWhoseFramesAreStillOnTheirWayUpIsReportedByTheCleanUp) {
    HeldHost host;
    Collector<DvrHandle> losses;
    SimulatedDevice device;
    const ScopedLibrary library(CollectLoss, &losses);
    const DvrHandle login = LogIn(device);
    NET_SDK_SetDVRMessCallBack(Collect, &host.messages);
    ASSERT_TRUE(NET_SDK_SetupAlarmChan(login));
    ASSERT_NE(NET_SDK_StartUpgrade(login, 10, 0, HeldHost::OnUpgrade, &host), 0U);
    const Bytes progress = EncodeFrame({.command = 1524, .body = EncodeReply({.status = 37})});
    device.CommandLink()->SendRaw(Concat({progress, EncodeFrame(Numbered(1))}));
    device.CommandLink()->Close();
    host.upgradeEvents.WaitFor(1);
    EXPECT_TRUE(KnowsOfTheLoss(login));

    // The clean-up waits for the upgrade's callback, and the dispatcher ends meanwhile.
    std::jthread cleanUp([] { NET_SDK_Cleanup(); });
    EXPECT_EQ(losses.WaitFor(1), std::vector{login});
    host.mayGoOn.CountDown();
    cleanUp.join();
    EXPECT_EQ(losses.Size(), 1U);
    EXPECT_EQ(host.messages.Size(), 0U);
}

}  // namespace
}  // namespace dvrlink::test

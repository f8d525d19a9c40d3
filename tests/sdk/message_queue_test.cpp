#include "sdk/message_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/handle_table.h"

namespace dvrlink::test {
namespace {

Ref<CDvrDevice> UnconnectedDevice() {
    return MakeRef<CDvrDevice>(DvrLoginInfo{}, Owned(MakeRef<CTcpCliSocket>()), "192.0.2.1", uint16_t{34567});
}

TEST(MessageQueue, ADeviceThatFloodsLosesOnlyItsOwnMessagesAndOnlyWhileItIsAhead) {
    constexpr DvrHandle kFlooding = 7001;
    constexpr DvrHandle kQuiet = 7002;
    CMessageQueue queue;
    const uint64_t run = queue.BeginRun();
    const auto next = [&] { return std::get<AlarmMsgRecord>(queue.WaitForNext(run)); };
    for (uint8_t number = 0; number < 70; ++number) {
        queue.PushMessage({.login = kFlooding, .message = ByteVector(1 << 20, number)});
    }
    queue.PushMessage({.login = kQuiet});

    EXPECT_EQ(next().login, kQuiet);
    EXPECT_EQ(next().message[0], 63);
    queue.PushMessage({.login = kFlooding, .message = {99}});
    EXPECT_EQ(next().message[0], 99);
}

/// Devices that queue their messages and losses, and what the dispatcher is given, in words.
struct QueueFixture {
    void Message(const Ref<CDvrDevice>& device, uint8_t number) {
        queue.PushMessage({.login = HandleOf(*device), .message = {number}});
    }

    std::string Next(uint64_t run) {
        auto item = queue.WaitForNext(run);
        if (const auto* record = std::get_if<AlarmMsgRecord>(&item)) {
            return std::to_string(record->message.at(0));
        }
        if (const auto* device = std::get_if<Ref<CDvrDevice>>(&item)) {
            return device->Get() == a.Get() ? "a lost" : "b lost";
        }
        return std::get<CMessageQueue::Quit>(item).superseded ? "superseded" : "quit";
    }

    const Ref<CDvrDevice> a = UnconnectedDevice();
    const Ref<CDvrDevice> b = UnconnectedDevice();
    CMessageQueue queue;
};

TEST(MessageQueue, ALossComesOnceAndAfterTheMessagesThatItsDeviceQueuedBeforeIt) {
    QueueFixture fixture;
    const uint64_t run = fixture.queue.BeginRun();
    fixture.Message(fixture.b, 1);
    fixture.Message(fixture.a, 2);
    fixture.Message(fixture.a, 3);
    fixture.Message(fixture.b, 4);
    fixture.queue.PushDisconnection(*fixture.a);
    fixture.queue.PushDisconnection(*fixture.a);
    fixture.Message(fixture.a, 5);
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i) {
        order.push_back(fixture.Next(run));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"3", "2", "a lost", "5", "4", "1"}));
}

TEST(MessageQueue, AnEndedRunGivesItsLossesWithoutMessagesAndALaterRunsNothing) {
    QueueFixture fixture;
    const uint64_t run = fixture.queue.BeginRun();
    fixture.Message(fixture.a, 1);
    fixture.queue.PushDisconnection(*fixture.a);
    fixture.Message(fixture.b, 2);
    fixture.queue.EndRun();
    EXPECT_EQ(fixture.Next(run), "a lost");
    EXPECT_EQ(fixture.Next(run), "quit");

    const uint64_t nextRun = fixture.queue.BeginRun();
    fixture.queue.PushDisconnection(*fixture.b);
    EXPECT_EQ(fixture.Next(run), "superseded") << "a dispatcher that was stuck while the next run began";
    EXPECT_EQ(fixture.Next(nextRun), "2") << "kept for its device's logout, or the next run";
    EXPECT_EQ(fixture.Next(nextRun), "b lost");
}

}  // namespace
}  // namespace dvrlink::test

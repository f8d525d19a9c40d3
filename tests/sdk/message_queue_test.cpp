#include "sdk/message_queue.h"

#include <gtest/gtest.h>

namespace dvrlink::test {
namespace {

TEST(MessageQueue, ADeviceThatFloodsLosesOnlyItsOwnMessagesAndOnlyWhileItIsAhead) {
    constexpr DvrHandle kFlooding = 7001;
    constexpr DvrHandle kQuiet = 7002;
    CMessageQueue queue;
    const auto next = [&] { return std::get<AlarmMsgRecord>(queue.WaitForNext(queue.CurrentRun())); };
    for (uint8_t number = 0; number < 70; ++number) {
        queue.PushMessage({.login = kFlooding, .message = ByteVector(1 << 20, number)});
    }
    queue.PushMessage({.login = kQuiet});

    EXPECT_EQ(next().login, kQuiet);
    EXPECT_EQ(next().message[0], 63);
    queue.PushMessage({.login = kFlooding, .message = {99}});
    EXPECT_EQ(next().message[0], 99);
}

}  // namespace
}  // namespace dvrlink::test

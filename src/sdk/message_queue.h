#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "device/alarm_channel.h"
#include "device/device.h"
#include "dvrlink/base.h"

namespace dvrlink {

/// One alarm, text message or block of alarm data. The part that its channel did not fill is zero.
struct AlarmMsgRecord {
    DvrHandle login = 0;
    ByteVector message = ByteVector(kAlarmInfoSize);
    std::array<uint8_t, kSmartParamSize> alarmData{};
};

/// What waits for the dispatcher thread: lost devices, oldest first, and messages, newest first. A lost
/// device's messages that were queued before its loss come before it, so that a host that logs it out on
/// hearing of the loss has had them all. Once a run has ended only its losses come, without their messages.
///
/// An item that a dispatcher has taken is being delivered until that thread asks for the next, so that a
/// logout or a change of callback can wait for the host's call that it began; a dispatcher that calls in
/// from its own callback never waits for itself.
///
/// `mutex_` guards everything and no other lock is taken under it. Delivery threads, logins and the
/// dispatcher push.
class CMessageQueue {
public:
    /// Some hundred thousand alarms. Beyond it a device's messages are dropped until the host catches up,
    /// so that one that floods cannot use up the host's memory.
    static constexpr size_t kBacklogBytesPerDevice = size_t{64} << 20;

    struct Quit {
        bool superseded = false;  // a later run has begun
    };
    using Item = std::variant<Quit, Ref<CDvrDevice>, AlarmMsgRecord>;
    enum class Kind { Loss, Message };

    void PushMessage(AlarmMsgRecord record);
    /// Queues the device's loss, once, unless its logout has begun.
    void PushDisconnection(CDvrDevice& device);
    /// Drops all that is queued for a device, and waits for a delivery of its own on another thread.
    void PurgeMessages(const CDvrDevice& device);
    /// Waits for the deliveries of that kind under way on other threads.
    void AwaitDeliveries(Kind kind);
    /// For a dispatcher that has been given up: nothing waits for the deliveries under way, nor for those
    /// that it begins until the next run.
    void ForgetDeliveries();

    /// For a new dispatcher: the run that it serves. One that was stuck in a callback while the next run
    /// began quits at once.
    uint64_t BeginRun();
    void EndRun();
    /// Ends this thread's delivery of the item that it took before.
    Item WaitForNext(uint64_t run);

private:
    struct Disconnection {
        Ref<CDvrDevice> device;
        std::list<AlarmMsgRecord> messages;  // newest first
    };

    /// An item on its way to the host.
    struct Delivery {
        std::thread::id dispatcher;
        Kind kind;
        DvrHandle login;
    };

    Item Take(uint64_t run);
    AlarmMsgRecord TakeFirst(std::list<AlarmMsgRecord>& records);
    void Uncount(const AlarmMsgRecord& record);
    template <typename Predicate>
    void AwaitDeliveriesIf(std::unique_lock<std::mutex>& lock, Predicate matches);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable delivered_;
    std::list<Disconnection> disconnections_;
    std::list<AlarmMsgRecord> messages_;
    std::map<DvrHandle, size_t> backlogBytes_;
    std::vector<Delivery> deliveries_;
    bool forgotten_ = false;  // since the latest ForgetDeliveries, until the next run
    uint64_t run_ = 0;
    uint64_t begun_ = 0;
};

}  // namespace dvrlink

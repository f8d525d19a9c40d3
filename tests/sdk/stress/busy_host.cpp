#include "sdk/stress/busy_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "sdk/stress/dice.h"

namespace dvrlink::test {
namespace {

constexpr uint32_t kLoginWaitMs = 1000;

}  // namespace

BusyHost::BusyHost() {
    WriteWholeFile(FirmwarePath(), PatternBytes(200000));
}

void BusyHost::Init() {
    const auto onLoss = [](DvrHandle login, char*, uint32_t, void* host) {
        static_cast<BusyHost*>(host)->OnLoss(login);
    };
    const auto onAlarm = [](DvrHandle, char*, uint32_t, void* host) {
        static_cast<BusyHost*>(host)->Reach(Milestone::kAlarm);
    };
    NET_SDK_Init(onLoss, this);
    NET_SDK_SetDVRMessCallBack(onAlarm, this);
}

LoginPtr BusyHost::Seat(size_t seat, const FickleDevice& device) {
    if (const std::lock_guard lock(mutex_); seats_[seat] && !seats_[seat]->leaving) {
        return seats_[seat];
    }
    const DvrHandle handle = NET_SDK_Login(device.Address(), device.Port(), "admin", "secret", nullptr, 0,
                                           nullptr, kLoginWaitMs, 1, nullptr);
    if (handle == 0) {
        return nullptr;
    }
    const auto login = std::make_shared<Login>(Login{handle});
    std::unique_lock lock(mutex_);
    const LoginPtr displaced = std::exchange(seats_[seat], login);
    lock.unlock();
    if (displaced) {
        Logout(*displaced);
    }
    return login;
}

void BusyHost::Logout(Login& login) {
    if (const std::lock_guard lock(mutex_); std::exchange(login.leaving, true)) {
        return;
    }
    if (!NET_SDK_Logout(login.handle)) {
        return;  // the clean-up came first
    }
    const std::lock_guard lock(mutex_);
    for (Listener* listener : login.listeners) {
        // A stream that another thread is stopping has ended only when that stop returns.
        if (!stopping_.contains(listener->handle)) {
            listener->ended = true;
        }
    }
}

void BusyHost::LogoutSeat(size_t seat) {
    std::unique_lock lock(mutex_);
    const LoginPtr login = seats_[seat];
    lock.unlock();
    if (login) {
        Logout(*login);
    }
}

Listener* BusyHost::Start(const LoginPtr& login, Milestone milestone, StopFunction stop,
                          const std::function<DvrHandle(void*)>& start) {
    std::unique_lock lock(mutex_);
    Listener& listener = listeners_.emplace_back(*this, login, milestone, stop);
    lock.unlock();
    const DvrHandle handle = start(&listener);
    if (handle == 0) {
        listener.ended = true;
        return nullptr;
    }
    lock.lock();
    listener.handle = handle;
    // After the logout its handle may have been given to another login, and the stream be that one's.
    if (!login->leaving) {
        login->listeners.push_back(&listener);
    }
    return &listener;
}

void BusyHost::Stop(Listener& listener, DvrHandle handle) {
    std::unique_lock lock(mutex_);
    const auto stopping = stopping_.insert(handle);
    lock.unlock();
    if (listener.stop(handle)) {
        listener.ended = true;
    }
    lock.lock();
    stopping_.erase(stopping);
}

void BusyHost::OnCallback(void* user, const std::function<void(Listener&)>& meddle) {
    Listener& listener = *static_cast<Listener*>(user);
    BusyHost& host = listener.host;
    host.Reach(listener.milestone);
    listener.called = true;
    if (OneIn(10)) {
        Dawdle(2);
    }
    EXPECT_FALSE(listener.ended) << "a late callback of kind " << static_cast<int>(listener.milestone);
    if (meddle && OneIn(100)) {
        ++host.meddlers_;
        meddle(listener);
        --host.meddlers_;
    }
}

void BusyHost::OnLoss(DvrHandle handle) {
    Reach(Milestone::kLoss);
    ++meddlers_;
    std::unique_lock lock(mutex_);
    const auto seat = std::ranges::find_if(
        seats_, [&](const LoginPtr& login) { return login && login->handle == handle && !login->leaving; });
    const LoginPtr lost = seat != seats_.end() ? *seat : nullptr;
    lock.unlock();
    if (lost) {
        Logout(*lost);
    }
    --meddlers_;
}

void BusyHost::Reach(Milestone milestone) {
    reached_[static_cast<size_t>(milestone)].fetch_add(1, std::memory_order_relaxed);
}

bool BusyHost::ReachedAll() const {
    return std::ranges::all_of(reached_, [](const auto& count) { return count > 0; });
}

std::string BusyHost::Tally() const {
    std::string tally = "Milestones reached:";
    for (const auto& count : reached_) {
        tally.append(" ").append(std::to_string(count));
    }
    return tally;
}

void BusyHost::Forget() {
    ASSERT_TRUE(Eventually([this] { return meddlers_ == 0; }));
    const std::lock_guard lock(mutex_);
    seats_ = {};
    listeners_.clear();
}

}  // namespace dvrlink::test

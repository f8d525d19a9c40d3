#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "sdk/stress/fickle_device.h"
#include "support/temp_folder.h"

namespace dvrlink::test {

class BusyHost;
struct Listener;

/// What must have happened for a run to count.
enum class Milestone {
    kLiveBlock,
    kLiveFrame,
    kFace,
    kAudio,
    kPlayback,
    kDownload,
    kUpgrade,
    kSnapshot,
    kConfiguration,
    kAlarm,
    kLoss,
    kCount
};

/// One login, which any number of threads use and any one of them ends. The host's lock guards the rest.
struct Login {
    const DvrHandle handle;
    bool leaving = false;
    std::vector<Listener*> listeners;
};

using LoginPtr = std::shared_ptr<Login>;
using StopFunction = DvrBool (*)(DvrHandle);

/// The user pointer of one stream's callbacks.
struct Listener {
    Listener(BusyHost& owner, LoginPtr on, Milestone reaches, StopFunction stopsWith)
        : host(owner), login(std::move(on)), milestone(reaches), stop(stopsWith) {}

    BusyHost& host;
    const LoginPtr login;
    const Milestone milestone;
    const StopFunction stop;
    DvrHandle handle = 0;
    std::atomic<bool> called = false;
    /// Set once the library has promised that no callback runs any more.
    std::atomic<bool> ended = false;
};

/// A host whose threads share a few logins, and that holds the library to its promises about callbacks.
///
/// Any thread may enter, callbacks included. `mutex_` guards the containers and is never held in the library.
class BusyHost {
public:
    static constexpr size_t kSeats = 6;

    BusyHost();

    /// Initialises the library, with callbacks that note alarms and log lost devices out.
    void Init();
    const TempFolder& Folder() const { return folder_; }
    std::string FirmwarePath() const { return folder_.Path("firmware.bin"); }

    /// The login in that seat, made anew if it has ended; null when the device would not have it.
    LoginPtr Seat(size_t seat, const FickleDevice& device);
    void Logout(Login& login);
    void LogoutSeat(size_t seat);

    /// Calls `start` with a new listener for its user pointer. Null when that gave no handle.
    Listener* Start(const LoginPtr& login, Milestone milestone, StopFunction stop,
                    const std::function<DvrHandle(void* user)>& start);
    /// The handle is passed because a callback may come before its start has returned.
    void Stop(Listener& listener, DvrHandle handle);

    /// The body of every stream's callback. Now and then it goes on to `meddle`.
    static void OnCallback(void* user, const std::function<void(Listener&)>& meddle = {});

    void Reach(Milestone milestone);
    bool ReachedAll() const;
    std::string Tally() const;

    /// Once the host's own threads have ended: waits for the logouts and callbacks that are still under way,
    /// then forgets all logins and listeners.
    void Forget();

private:
    void OnLoss(DvrHandle handle);

    const TempFolder folder_;
    std::array<std::atomic<size_t>, static_cast<size_t>(Milestone::kCount)> reached_{};
    std::atomic<int> meddlers_ = 0;

    std::mutex mutex_;
    std::array<LoginPtr, kSeats> seats_;
    std::list<Listener> listeners_;
    std::multiset<DvrHandle> stopping_;
};

}  // namespace dvrlink::test

#include "sdk/manager.h"

#include "config/device_config.h"
#include "foundation/os/never_destroyed.h"
#include "foundation/os/print.h"
#include "foundation/os/seam.h"

namespace dvrlink {
namespace {

constexpr uint32_t kFirstTickMs = 500;
constexpr uint32_t kTickMs = 1000;

// The manager's threads serve every device, so neither a host's exception nor a lack of memory ends them.
template <typename Step>
void Survive(Step step) {
    try {
        step();
    } catch (...) {
        OSDebugPrint("a report or a tick was lost to an exception\n");
    }
}

}  // namespace

CSdkManager& CSdkManager::Instance() {
    static NeverDestroyed<CSdkManager> manager;
    return *manager;
}

void CSdkManager::Init(ExceptionCallBack callback, void* user) {
    const std::lock_guard life(lifeMutex_);
    {
        const std::lock_guard lock(settingsMutex_);
        settings_.onException = {callback, user};
    }
    messages_.AwaitDeliveries(CMessageQueue::Kind::Loss);
    if (initialised_) {
        return;
    }
    platform::RequestMillisecondTimers();
    initialised_ = CTcpSocket::StartNetwork() && StartThreads();
    if (initialised_) {
        lan_.Open();
    } else {
        Stop();
    }
}

void CSdkManager::Cleanup() {
    const std::lock_guard life(lifeMutex_);
    Stop();
}

bool CSdkManager::StartThreads() {
    tickerQuit_ = std::make_shared<COSEvent>();
    return dispatcher_.Create([this, run = messages_.BeginRun()] { CallbackThread(run); }) &&
           ticker_.Create([this, quit = tickerQuit_] { KeepAliveThread(*quit); });
}

void CSdkManager::Stop() {
    // The threads are told first, so that no alarm reaches the host once the clean-up has begun; the
    // dispatcher still reports the losses that it knows of.
    initialised_ = false;
    messages_.EndRun();
    if (const auto quit = std::exchange(tickerQuit_, nullptr)) {
        quit->Set();
    }
    // A search cannot outlive the engine, and one started later would keep the next from starting.
    lan_.Close();
    alarms_.CloseAll();
    alarmData_.CloseAll();
    control_.CloseAll();
    if (!dispatcher_.Finish()) {
        // Given up: its callback runs on or is cut off, and no logout or change of callback waits for it.
        messages_.ForgetDeliveries();
    }
    ticker_.Finish();

    for (const auto& device : devices_.All()) {
        Logout(HandleOf(*device));
    }
    AwaitLogouts();
    playBack_.AwaitAllStops();
    OSReachSeam("manager.before_network_stop");
    CTcpSocket::StopNetwork();
}

// Those that other threads took may still be closing streams whose callbacks run on threads of their own.
void CSdkManager::AwaitLogouts() {
    std::unique_lock lock(logoutsMutex_);
    if (logoutsUnderWay_ != 0) {
        lock.unlock();
        OSReachSeam("manager.cleanup_awaits_logouts");
        lock.lock();
        logoutsEnded_.wait(lock, [this] { return logoutsUnderWay_ == 0; });
    }
}

void CSdkManager::SetConnectTime(uint32_t timeoutMs, uint32_t tries) {
    const std::lock_guard lock(settingsMutex_);
    settings_.connectTimeoutMs = timeoutMs;
    settings_.connectTries = tries;
}

void CSdkManager::SetDVRMessCallBack(DVRMessCallBack callback, void* user) {
    {
        const std::lock_guard lock(settingsMutex_);
        settings_.onMessage = {callback, user};
    }
    messages_.AwaitDeliveries(CMessageQueue::Kind::Message);
}

void CSdkManager::SetDVRMessDataCallBack(DVRMessDataCallBack callback, void* user) {
    if (callback && user) {
        OSPrint("SetMessDataCallBack success\n");
    }
    {
        const std::lock_guard lock(settingsMutex_);
        settings_.onMessageData = {callback, user};
    }
    messages_.AwaitDeliveries(CMessageQueue::Kind::Message);
}

CSdkManager::Settings CSdkManager::GetSettings() {
    const std::lock_guard lock(settingsMutex_);
    return settings_;
}

Result<DvrHandle> CSdkManager::Login(LoginRequest request, DvrDeviceInfo* information) {
    const Settings settings = GetSettings();
    request.timeoutMs = request.timeoutMs != 0 ? request.timeoutMs : settings.connectTimeoutMs;
    request.tries = request.tries != 0 ? request.tries : settings.connectTries;
    const auto connected = ConnectAndLogin(request);
    if (!connected) {
        return Failure{connected.Error()};
    }
    CDvrDevice& device = **connected;
    // Listed before the test, so that a clean-up on another thread either finds the device or is seen here.
    if (!devices_.Add(*connected, device) || !initialised_) {
        Logout(HandleOf(device));
        return Failure{NET_SDK_NOT_INIT};
    }
    device.Start([this](CDvrDevice& lost) { messages_.PushDisconnection(lost); });
    if (information) {
        QueryDeviceInfo(device, *information);
    }
    return HandleOf(device);
}

void CSdkManager::QueryDeviceInfo(CDvrDevice& device, DvrDeviceInfo& information) {
    if (Cdeviceconfig(device).GetInfo(kInfoDevice, AsMutableBytes(information)) == NET_SDK_NOERROR) {
        information.secondChannelCount = device.GetSecondChannelCount();
    } else {
        information.words[0] = device.GetChannelCount();
        information.words[2] = device.GetChannelCount();
    }
    information.protocolFlag = device.GetProtocolFlag();
}

SdkErrorCode CSdkManager::Logout(DvrHandle handle) {
    const auto device = TakeForLogout(handle);
    if (!device) {
        return NET_SDK_INVALID_HANDLE;
    }
    const LogoutTurn turn{*this};
    OSReachSeam("manager.logout_taken");
    device->BeginLogout();
    CloseDeviceAll(*device);
    device->CloseAllConnections();
    return NET_SDK_NOERROR;
}

Ref<CDvrDevice> CSdkManager::TakeForLogout(DvrHandle handle) {
    const std::lock_guard lock(logoutsMutex_);
    auto device = devices_.Take(handle);
    if (device) {
        ++logoutsUnderWay_;
    }
    return device;
}

CSdkManager::LogoutTurn::~LogoutTurn() {
    const std::lock_guard lock(manager.logoutsMutex_);
    --manager.logoutsUnderWay_;
    manager.logoutsEnded_.notify_all();
}

void CSdkManager::CloseDeviceAll(CDvrDevice& device) {
    realPlay_.CloseDevice(device);
    playBack_.CloseDevice(device);
    alarms_.CloseAlarmChan(device);
    alarmData_.CloseAlarmChan(device);
    control_.CloseDevice(device);
    voiceTalk_.CloseDevice(device);
    messages_.PurgeMessages(device);
}

void CSdkManager::CallbackThread(uint64_t run) {
    bool lossesQueued = false;
    while (true) {
        CMessageQueue::Item item = messages_.WaitForNext(run);
        if (const auto* lost = std::get_if<Ref<CDvrDevice>>(&item)) {
            Survive([&] { Report(**lost); });
        } else if (auto* record = std::get_if<AlarmMsgRecord>(&item)) {
            Survive([&] { Report(*record); });
        } else if (!std::get<CMessageQueue::Quit>(item).superseded && !std::exchange(lossesQueued, true)) {
            // A loss waits for the frames that came before it, which will not be delivered now.
            Survive([this] { QueueLosses(); });
        } else {
            return;
        }
    }
}

void CSdkManager::QueueLosses() {
    for (const auto& device : devices_.All()) {
        if (device->IsLost()) {
            messages_.PushDisconnection(*device);
        }
    }
}

void CSdkManager::Report(const CDvrDevice& lost) {
    const auto callback = GetSettings().onException;
    if (callback.function && !lost.IsLoggingOut()) {
        std::string address = lost.GetDeviceIP();
        OSReachSeam("dispatcher.before_host_call");
        callback.function(HandleOf(lost), address.data(), lost.GetPort(), callback.user);
    }
}

void CSdkManager::Report(AlarmMsgRecord& record) {
    const auto call = [&](const auto& callback, MutableByteSpan data) {
        if (callback.function) {
            OSReachSeam("dispatcher.before_host_call");
            callback.function(record.login, reinterpret_cast<char*>(data.data()),
                              static_cast<uint32_t>(data.size()), callback.user);
        }
    };
    call(GetSettings().onMessage, record.message);
    call(GetSettings().onMessageData, record.alarmData);
}

void CSdkManager::KeepAliveThread(COSEvent& quit) {
    for (uint32_t waitMs = kFirstTickMs; !quit.Wait(waitMs); waitMs = kTickMs) {
        Survive([this] {
            for (const auto& device : devices_.All()) {
                device->KeepAlive();
            }
            playBack_.FinishEndedStops();
        });
    }
}

}  // namespace dvrlink

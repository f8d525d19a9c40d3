#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "dvrlink.h"
#include "foundation/os/thread.h"
#include "sdk/alarm/alarm_center_listener.h"
#include "sdk/alarm/alarm_deal.h"
#include "sdk/control/dev_control.h"
#include "sdk/handle_table.h"
#include "sdk/host_callback.h"
#include "sdk/lan/lan_service.h"
#include "sdk/login.h"
#include "sdk/message_queue.h"
#include "sdk/playback/play_back.h"
#include "sdk/realplay/real_play.h"
#include "sdk/talk/voice_talk.h"

namespace dvrlink {

/// The one object behind the exports. It owns the devices and the services, and runs two threads: the
/// dispatcher, which calls the host for messages and lost devices, and the keep-alive ticker.
///
/// `lifeMutex_` serialises Init and Cleanup. `settingsMutex_` guards the settings and is held only to copy
/// or change them; no lock is held while the dispatcher calls the host. `logoutsMutex_` guards the count of
/// logouts under way, from the taking of the device until all is closed, for the clean-up to wait for.
class CSdkManager {
public:
    static CSdkManager& Instance();

    void Init(ExceptionCallBack callback, void* user);
    void Cleanup();
    bool IsInitialised() const { return initialised_; }

    void SetConnectTime(uint32_t timeoutMs, uint32_t tries);
    void SetDVRMessCallBack(DVRMessCallBack callback, void* user);
    void SetDVRMessDataCallBack(DVRMessDataCallBack callback, void* user);

    /// A time-out or a number of tries of 0 takes the setting. Fails as ConnectAndLogin does.
    Result<DvrHandle> Login(LoginRequest request, DvrDeviceInfo* information);
    SdkErrorCode Logout(DvrHandle handle);
    Ref<CDvrDevice> LookupUser(DvrHandle handle) { return devices_.Find(handle); }

    CLanService& GetLan() { return lan_; }
    CAlarmCenterListener& GetAlarmCenter() { return alarmCenter_; }
    CAlarmDeal& GetAlarmDeal() { return alarms_; }
    CAlarmDeal& GetAlarmDataDeal() { return alarmData_; }
    CDevControl& GetDevControl() { return control_; }
    CRealPlay& GetRealPlay() { return realPlay_; }
    CPlayBack& GetPlayBack() { return playBack_; }
    CVoiceTalk& GetVoiceTalk() { return voiceTalk_; }

private:
    struct Settings {
        uint32_t connectTimeoutMs = 5000;
        uint32_t connectTries = 3;
        HostCallback<ExceptionCallBack> onException;
        HostCallback<DVRMessCallBack> onMessage;
        HostCallback<DVRMessDataCallBack> onMessageData;
    };

    Settings GetSettings();
    bool StartThreads();
    void Stop();
    /// A device that does not answer leaves only what the login told of it.
    static void QueryDeviceInfo(CDvrDevice& device, DvrDeviceInfo& information);
    /// Null for a handle that is not listed. A device that is returned counts as logging out until its turn
    /// ends.
    Ref<CDvrDevice> TakeForLogout(DvrHandle handle);
    void AwaitLogouts();
    void CloseDeviceAll(CDvrDevice& device);

    struct LogoutTurn {
        CSdkManager& manager;
        ~LogoutTurn();
    };

    void CallbackThread(uint64_t run);
    /// Queues every device that is lost and has not been queued yet.
    void QueueLosses();
    void Report(const CDvrDevice& lost);
    void Report(AlarmMsgRecord& record);
    void KeepAliveThread(COSEvent& quit);

    HandleTable<CDvrDevice> devices_;
    CMessageQueue messages_;

    CLanService lan_;
    CAlarmCenterListener alarmCenter_;
    CAlarmDeal alarms_{DVR_CHANNEL_ALARM, messages_};
    CAlarmDeal alarmData_{DVR_CHANNEL_ALARM_DATA, messages_};
    CDevControl control_;
    CRealPlay realPlay_;
    CPlayBack playBack_;
    CVoiceTalk voiceTalk_;

    std::mutex settingsMutex_;
    Settings settings_;

    std::mutex logoutsMutex_;
    std::condition_variable logoutsEnded_;
    size_t logoutsUnderWay_ = 0;

    std::mutex lifeMutex_;
    std::atomic<bool> initialised_ = false;
    COSThread dispatcher_;
    COSThread ticker_;
    std::shared_ptr<COSEvent> tickerQuit_;
};

}  // namespace dvrlink

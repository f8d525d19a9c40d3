#include "sdk/stress/activities.h"

#include "sdk/stress/dice.h"

namespace dvrlink::test {
namespace {

constexpr uint32_t kShortWaitMs = 500;
constexpr Milliseconds kFlowWait{100};

uint32_t AnyCamera() {
    return Roll(FickleDevice::kCameras);
}

std::string AnyFile(const BusyHost& host, const std::string& extension) {
    return host.Folder().Path(std::to_string(Roll(8)) + extension);
}

bool ReadConfiguration(DvrHandle login) {
    uint8_t record[8];
    uint32_t size = 0;
    return NET_SDK_GetDevConfig(login, 43, 0, record, sizeof record, &size, 1) == 1;
}

// Each callback meddles as far as the header lets it.

void AskTheDevice(Listener& listener) {
    ReadConfiguration(listener.login->handle);
}

auto StopsItself(DvrHandle handle) {
    return [handle](Listener& listener) { listener.host.Stop(listener, handle); };
}

int32_t OnLiveBlock(DvrHandle, uint32_t, const uint8_t*, uint32_t, void* host) {
    static_cast<BusyHost*>(host)->Reach(Milestone::kLiveBlock);
    return 1;
}

int32_t OnLiveFrame(DvrHandle, const FrameInfo*, void* user) {
    BusyHost::OnCallback(user, AskTheDevice);
    return 1;
}

void OnFace(DvrHandle, uint32_t, uint32_t, const uint8_t*, uint32_t, void* user) {
    BusyHost::OnCallback(user, AskTheDevice);
}

void OnAudio(DvrHandle talk, const uint8_t* data, uint32_t length, uint8_t, void* user) {
    NET_SDK_VoiceComSendData(talk, data, length);
    BusyHost::OnCallback(user);
}

int32_t OnPlayback(DvrHandle playback, void* user) {
    BusyHost::OnCallback(user, [playback](Listener& listener) {
        if (OneIn(8)) {
            listener.host.Logout(*listener.login);
        } else if (OneIn(3)) {
            listener.host.Stop(listener, playback);
        } else if (OneIn(2)) {
            NET_SDK_PlayBackControl(playback, NET_SDK_PLAY_SEEK_PERCENT, 50);
        } else {
            AskTheDevice(listener);
        }
    });
    return OneIn(500) ? -static_cast<int32_t>(Roll(2)) : 1;
}

int32_t OnPlaybackData(DvrHandle playback, uint32_t, const uint8_t*, uint32_t, void* user) {
    return OnPlayback(playback, user);
}

int32_t OnPlaybackFrame(DvrHandle playback, const FrameInfo*, void* user) {
    return OnPlayback(playback, user);
}

void OnPlaybackEnd(DvrHandle playback, uint32_t, uint32_t, void* user) {
    OnPlayback(playback, user);
}

int32_t OnDownloadData(DvrHandle download, uint32_t, const uint8_t*, uint32_t, void* user) {
    BusyHost::OnCallback(user, StopsItself(download));
    return 1;
}

void OnProgress(DvrHandle download, uint32_t, uint32_t, void* user) {
    BusyHost::OnCallback(user, StopsItself(download));
}

void OnUpgrade(DvrHandle, DvrHandle upgrade, uint32_t, uint32_t, void* user) {
    BusyHost::OnCallback(user, StopsItself(upgrade));
}

/// Mostly gives the stream a chance to flow before the host goes on.
void Linger(const Listener& listener) {
    if (!OneIn(4)) {
        std::ignore = Eventually([&] { return listener.called || listener.ended; }, kFlowWait);
    }
}

/// Steers a stream for a moment, then stops it or leaves that to the logout.
void Attend(Listener* listener, const std::function<void(DvrHandle)>& steer) {
    if (!listener) {
        return;
    }
    Linger(*listener);
    for (uint32_t steps = Roll(4); steps > 0; --steps) {
        Dawdle(5);
        steer(listener->handle);
    }
    if (!OneIn(8)) {
        listener->host.Stop(*listener, listener->handle);
    }
}

// A shared view outlives a stop, so here the promise is made by the removal of a callback.
void Watch(BusyHost& host, const LoginPtr& login) {
    const RealPlayClientInfo client{.channel = AnyCamera(), .streamType = OneIn(10)};
    Listener* listener = host.Start(login, Milestone::kLiveFrame, nullptr, [&](void* user) {
        const DvrHandle play = NET_SDK_RealPlay(login->handle, &client, kShortWaitMs);
        return NET_SDK_SetRealDataCallBack_EX(play, OnLiveFrame, user) ? play : 0;
    });
    if (!listener) {
        return;
    }
    const DvrHandle play = listener->handle;
    NET_SDK_SetRealDataCallBack(play, OnLiveBlock, &host);
    NET_SDK_PauseRealPlay(play, OneIn(8));
    Linger(*listener);
    Dawdle(10);
    if (!OneIn(8)) {
        if (NET_SDK_DelRealDataCallBack_EX(play, OnLiveFrame, listener)) {
            listener->ended = true;
        }
        NET_SDK_DelRealDataCallBack(play, OnLiveBlock, &host);
    }
    NET_SDK_StopRealPlay(play);
}

void DetectFaces(BusyHost& host, const LoginPtr& login) {
    const auto start = [&](void* user) { return NET_SDK_FaceDetectMsg(login->handle, OnFace, user); };
    Attend(host.Start(login, Milestone::kFace, NET_SDK_StopFaceMsg, start), [](DvrHandle) {});
}

void Talk(BusyHost& host, const LoginPtr& login) {
    const auto start = [&](void* user) {
        return NET_SDK_StartVoiceCom_MR(login->handle, OnAudio, user, 0, 0, nullptr, nullptr);
    };
    const auto stop = [](DvrHandle talk) { return NET_SDK_StopVoiceCom(talk, 0); };
    Attend(host.Start(login, Milestone::kAudio, stop, start),
           [](DvrHandle talk) { NET_SDK_VoiceComSendData(talk, "audio", 5); });
}

void PlayBack(BusyHost& host, const LoginPtr& login) {
    const RecordFileInfo record = FickleDevice::FirstRecording(AnyCamera());
    const FileSearchCond range = FickleDevice::AllRecordings(AnyCamera());
    const auto start = [&](void* user) {
        switch (Roll(3)) {
        case 0:
            return NET_SDK_PlayBackByName(login->handle, &record, OnPlaybackEnd, OnPlaybackData, user);
        case 1:
            return NET_SDK_PlayBackByName_Ex(login->handle, &record, nullptr, OnPlaybackFrame, user);
        default:
            return NET_SDK_PlayBackByTime(login->handle, &range, OnPlaybackData, user, OnPlaybackEnd, user);
        }
    };
    Attend(host.Start(login, Milestone::kPlayback, NET_SDK_StopPlayBack, start), [](DvrHandle playback) {
        NET_SDK_PlayBackControl(playback, Roll(NET_SDK_DOWNLOAD_PAUSE), Roll(100));
    });
}

void Download(BusyHost& host, const LoginPtr& login) {
    const RecordFileInfo record = FickleDevice::FirstRecording(AnyCamera());
    FileSearchCond range = FickleDevice::AllRecordings(AnyCamera());
    const std::string path = AnyFile(host, OneIn(2) ? ".avi" : ".h264");
    const std::string folder = host.Folder().Path();
    const auto start = [&, on = login->handle](void* user) {
        switch (Roll(5)) {
        case 0:
            return NET_SDK_GetFileByName(on, &record, path.c_str(), OnProgress, user);
        case 1:
            return NET_SDK_GetFileByNameV2(on, &record, OnProgress, OnDownloadData, user, 0);
        case 2:
            return NET_SDK_GetFileByTime_V2(on, &range, folder.c_str(), OneIn(2), OnProgress, user, Roll(2));
        case 3:
            return NET_SDK_GetFileByTime_V3(on, &range, OnProgress, OnDownloadData, user);
        default:
            return NET_SDK_GetFileByTime_V4(on, &range, folder.c_str(), 0, OnProgress, user, Roll(2));
        }
    };
    Attend(host.Start(login, Milestone::kDownload, NET_SDK_StopGetFile, start), [](DvrHandle download) {
        NET_SDK_GetDownloadPos(download);
        NET_SDK_PlayBackControl(download, OneIn(4) ? NET_SDK_DOWNLOAD_PAUSE : NET_SDK_DOWNLOAD_RESUME, 0);
    });
}

void Upgrade(BusyHost& host, const LoginPtr& login) {
    const auto start = [&](void* user) {
        return OneIn(2) ? NET_SDK_Upgrade(login->handle, host.FirmwarePath().c_str(), 0, OnUpgrade, user, 0)
                        : NET_SDK_StartUpgrade(login->handle, 10, 0, OnUpgrade, user);
    };
    Attend(host.Start(login, Milestone::kUpgrade, NET_SDK_CloseUpgradeHandle, start), [](DvrHandle upgrade) {
        NET_SDK_GetUpgradeState(upgrade);
        NET_SDK_SendUpgradeData(upgrade, "piece", 5);
    });
}

void TakeSnapshot(BusyHost& host, const LoginPtr& login) {
    if (NET_SDK_CatchPic(login->handle, OneIn(3) ? -1 : 0, AnyFile(host, ".jpg").c_str())) {
        host.Reach(Milestone::kSnapshot);
    }
}

void SwitchAlarms(BusyHost& /*host*/, const LoginPtr& login) {
    (OneIn(3) ? NET_SDK_CloseAlarmChan : NET_SDK_SetupAlarmChan)(login->handle);
    (OneIn(3) ? NET_SDK_CloseSmartParamChan : NET_SDK_SetupSmartParamChan)(login->handle);
}

void Configure(BusyHost& host, const LoginPtr& login) {
    const uint8_t record[8] = {};
    NET_SDK_PTZControl(login->handle, 0, 0, 1, 0, 0, 0);
    NET_SDK_SetDevConfig(login->handle, 43, 0, record, sizeof record, kShortWaitMs);
    if (ReadConfiguration(login->handle)) {
        host.Reach(Milestone::kConfiguration);
    }
}

}  // namespace

void DoSomething(BusyHost& host, const LoginPtr& login) {
    constexpr std::array kActivities = {Watch,        Watch,        Watch,    DetectFaces, Talk,
                                        PlayBack,     PlayBack,     Download, Download,    Upgrade,
                                        TakeSnapshot, SwitchAlarms, Configure};
    kActivities[Roll(kActivities.size())](host, login);
}

}  // namespace dvrlink::test

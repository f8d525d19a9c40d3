#include "sdk/exports/gate.h"

using namespace dvrlink;

namespace {

CPlayBack& Service() {
    return Manager().GetPlayBack();
}

/// The way of every start. The login is looked up before the arguments are judged.
template <typename Start>
DvrHandle StartOn(DvrHandle login, bool argumentsGiven, Start start) {
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsHandle(argumentsGiven ? start(device) : Failure{NET_SDK_PARAMETER_ERROR});
    });
}

}  // namespace

DvrHandle NET_SDK_PlayBackByName(DvrHandle login, const RecordFileInfo* record, ProgressCallBack onEnd,
                                 RealDataCallBack onData, void* user) {
    if (IsReserved(login, {{1, 1000}})) {
        return 0;
    }
    return StartOn(login, record && onData && user, [&](CDvrDevice& device) {
        return Service().PlayBackByName(device, *record, {.onData = {onData, user}, .onEnd = {onEnd, user}});
    });
}

DvrHandle NET_SDK_PlayBackByName_Ex(DvrHandle login, const RecordFileInfo* record, ProgressCallBack onEnd,
                                    RealDataCallBackEx onFrame, void* user) {
    if (IsReserved(login, {{1, 1000}})) {
        return 0;
    }
    return StartOn(login, record && onFrame && user, [&](CDvrDevice& device) {
        return Service().PlayBackByName(device, *record,
                                        {.onFrame = {onFrame, user}, .onEnd = {onEnd, nullptr}});
    });
}

DvrHandle NET_SDK_PlayBackByTime(DvrHandle login, const FileSearchCond* condition, RealDataCallBack onData,
                                 void* user, ProgressCallBack onEnd, void* endUser) {
    if (IsReserved(login, {{1, 1000}, {3001, 5000}})) {
        return 0;
    }
    return StartOn(login, condition && onData, [&](CDvrDevice& device) {
        return Service().PlayBackByTime(device, *condition,
                                        {.onData = {onData, user}, .onEnd = {onEnd, endUser}});
    });
}

DvrHandle NET_SDK_PlayBackByTime_Ex(DvrHandle login, const FileSearchCond* condition,
                                    RealDataCallBackEx onFrame, void* user, ProgressCallBack onEnd,
                                    void* endUser) {
    if (IsReserved(login, {{1, 1000}})) {
        return 0;
    }
    return StartOn(login, condition && onFrame && user, [&](CDvrDevice& device) {
        return Service().PlayBackByTime(device, *condition,
                                        {.onFrame = {onFrame, user}, .onEnd = {onEnd, endUser}});
    });
}

DvrBool NET_SDK_StopPlayBack(DvrHandle playback) {
    if (IsReserved(playback, {{1, 5000}})) {
        return kTrue;
    }
    return Guarded([&] { return AsBool(Service().StopPlayBack(playback)); });
}

DvrBool NET_SDK_PlayBackControl(DvrHandle handle, uint32_t command, uint32_t value) {
    if (IsReserved(handle, {{2, 1000}, {3001, 5000}})) {
        return kTrue;
    }
    return Guarded([&] { return AsBool(Service().PlayBackControl(handle, command, value)); });
}

DvrHandle NET_SDK_GetFileByName(DvrHandle login, const RecordFileInfo* record, const char* path,
                                ProgressCallBack onProgress, void* user) {
    if (IsReserved(login, {{1, 1000}, {3001, 4000}})) {
        return 0;
    }
    return StartOn(login, record && path, [&](CDvrDevice& device) {
        return Service().GetFileByName(device, *record, path, {onProgress, user});
    });
}

DvrHandle NET_SDK_GetFileByNameV2(DvrHandle login, const RecordFileInfo* record, ProgressCallBack onProgress,
                                  RealDataCallBack onData, void* user, uint32_t startOffset) {
    return StartOn(login, record && onData, [&](CDvrDevice& device) {
        return Service().GetFileByNameV2(device, *record, {onProgress, user}, {onData, user}, startOffset);
    });
}

DvrHandle NET_SDK_GetFileByTime(DvrHandle login, FileSearchCond* condition, const char* folder, uint8_t merge,
                                ProgressCallBack onProgress, void* user) {
    return NET_SDK_GetFileByTime_V2(login, condition, folder, merge, onProgress, user, NET_SDK_FORMAT_H264);
}

DvrHandle NET_SDK_GetFileByTime_V2(DvrHandle login, FileSearchCond* condition, const char* folder,
                                   uint8_t merge, ProgressCallBack onProgress, void* user, uint32_t format) {
    return StartOn(login, condition && folder, [&](CDvrDevice& device) {
        return Service().GetFileByTime(device, *condition, folder, merge != 0, {onProgress, user}, format);
    });
}

DvrHandle NET_SDK_GetFileByTime_V3(DvrHandle login, FileSearchCond* condition, ProgressCallBack onProgress,
                                   RealDataCallBack onData, void* user) {
    return StartOn(login, condition && onData, [&](CDvrDevice& device) {
        return Service().GetFileByTimeV3(device, *condition, {onProgress, user}, {onData, user});
    });
}

DvrHandle NET_SDK_GetFileByTime_V4(DvrHandle login, const FileSearchCond* condition, const char* folder,
                                   uint8_t /*merge*/, ProgressCallBack onProgress, void* user,
                                   uint32_t format) {
    return StartOn(login, condition && folder, [&](CDvrDevice& device) {
        return Service().GetFileByTimeV4(device, *condition, folder, {onProgress, user}, format);
    });
}

DvrBool NET_SDK_StopGetFile(DvrHandle download) {
    if (IsReserved(download, {{1, 4000}})) {
        return kTrue;
    }
    return Guarded([&] { return AsBool(Service().StopGetFile(download)); });
}

int32_t NET_SDK_GetDownloadPos(DvrHandle download) {
    return Guarded([&] { return AsValue(Service().GetDownloadPos(download)); }, NET_SDK_FAILED);
}

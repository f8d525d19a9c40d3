#include "sdk/exports/gate.h"

using namespace dvrlink;

namespace {

CRealPlay& Service() {
    return Manager().GetRealPlay();
}

template <typename Operation>
DvrBool OnView(DvrHandle play, Operation operation) {
    return IsReserved(play, {{1, 5000}}) ? kTrue : Guarded([&] { return AsBool(operation()); });
}

template <typename Function>
DvrBool AddCallback(DvrHandle play, Function callback, void* user) {
    return OnView(play, [&] { return Service().SetRealDataCallBack<Function>(play, {callback, user}); });
}

template <typename Function>
DvrBool RemoveCallback(DvrHandle play, Function callback, void* user) {
    return OnView(play, [&] { return Service().DelRealDataCallBack<Function>(play, {callback, user}); });
}

}  // namespace

DvrHandle NET_SDK_RealPlay(DvrHandle login, const RealPlayClientInfo* client, uint32_t waitMs) {
    if (IsReserved(login, {{1, 1000}, {3001, 5000}})) {
        return 0;
    }
    return WithDevice(login, [&](CDvrDevice& device) {
        if (!client) {
            return AsHandle(Failure{NET_SDK_PARAMETER_ERROR});
        }
        const LiveStream stream{client->channel, client->streamType, client->linkMode, client->extraWord};
        return AsHandle(Service().RealPlay(device, stream, waitMs));
    });
}

DvrBool NET_SDK_StopRealPlay(DvrHandle play) {
    return OnView(play, [&] { return Service().StopRealPlay(play); });
}

DvrBool NET_SDK_PauseRealPlay(DvrHandle play, uint8_t pause) {
    return Guarded([&] { return AsBool(Service().PauseRealPlay(play, pause != 0)); });
}

DvrBool NET_SDK_SetRealDataCallBack(DvrHandle play, RealDataCallBack callback, void* user) {
    return AddCallback(play, callback, user);
}

DvrBool NET_SDK_DelRealDataCallBack(DvrHandle play, RealDataCallBack callback, void* user) {
    return RemoveCallback(play, callback, user);
}

DvrBool NET_SDK_SetRealDataCallBack_EX(DvrHandle play, RealDataCallBackEx callback, void* user) {
    return AddCallback(play, callback, user);
}

DvrBool NET_SDK_DelRealDataCallBack_EX(DvrHandle play, RealDataCallBackEx callback, void* user) {
    return RemoveCallback(play, callback, user);
}

DvrBool NET_SDK_PTZControl(DvrHandle login, uint32_t channel, uint32_t command, uint32_t argument1,
                           uint32_t argument2, uint32_t argument3, uint8_t stop) {
    if (IsReserved(login, {{1, 1000}, {3001, 4000}})) {
        return kTrue;
    }
    const PtzRequest request{channel, command, {argument1, argument2, argument3}, stop != 0};
    return WithDevice(login,
                      [&](CDvrDevice& device) { return AsBool(CRealPlay::PTZControl(device, request)); });
}

DvrHandle NET_SDK_FaceDetectMsg(DvrHandle login, FaceMsgCallBack callback, void* user) {
    if (IsReserved(login, {{1, 1000}})) {
        return 0;
    }
    return WithDevice(login, [&](CDvrDevice& device) {
        return AsHandle(Service().FaceDetectMsg(device, {callback, user}));
    });
}

DvrBool NET_SDK_StopFaceMsg(DvrHandle face) {
    return IsReserved(face, {{1, 999}}) ? kFalse
                                        : Guarded([&] { return AsBool(Service().StopFaceMsg(face)); });
}

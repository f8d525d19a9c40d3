#pragma once

#include <string>

#include "dvrlink/control.h"
#include "sdk/control/upgrade_context.h"
#include "sdk/handle_table.h"

namespace dvrlink {

/// The device-control service: upgrades, which have handles, and requests that are over when they return.
///
/// Any thread may enter. The only lock is the table's own, so none is held while a device is waited for.
class CDevControl {
public:
    using Callback = HostCallback<UpgradeCallBack>;

    // In upgrades.cpp.
    Result<DvrHandle> Upgrade(CDvrDevice& device, uint32_t kind, const std::string& path, Callback callback,
                              uint32_t camera);
    Result<DvrHandle> FrontUpgrade(CDvrDevice& device, uint32_t kind, const std::string& path,
                                   Callback callback, uint32_t camera);
    Result<DvrHandle> StartUpgrade(CDvrDevice& device, uint32_t kind, uint32_t totalLength,
                                   Callback callback);
    Result<DvrHandle> StartUpgradeFromServer(CDvrDevice& device, const DvrServerUpgrade& upgrade,
                                             Callback callback);
    /// Writes the file's size into the record. A name that is too long is a failure without a code.
    Result<DvrHandle> UpGradeMusicFile(CDvrDevice& device, DvrMusicFile& file, Callback callback);
    SdkErrorCode SendUpgradeData(DvrHandle upgrade, const void* data, uint32_t length);
    /// The state, or NET_SDK_INVALID_HANDLE.
    int32_t GetUpgradeState(DvrHandle upgrade);
    SdkErrorCode CloseUpgradeHandle(DvrHandle upgrade);
    void CloseDevice(const CDvrDevice& device);
    void CloseAll();

    // In snapshots.cpp.
    static SdkErrorCode CatchPic(CDvrDevice& device, int32_t captureChannel, std::string fileName);
    static SdkErrorCode CatchPicInBuffer(CDvrDevice& device, int32_t captureChannel, MutableByteSpan buffer,
                                         uint32_t& length);

    // In requests.cpp.
    static SdkErrorCode MakeKeyFrame(CDvrDevice& device, uint32_t camera, uint32_t streamKind);
    static SdkErrorCode SerialWrite(CDvrDevice& device, uint32_t serialType, ByteSpan data);
    static SdkErrorCode SerialRead(CDvrDevice& device, uint32_t serialType, MutableByteSpan buffer,
                                   uint32_t& length);
    static SdkErrorCode GetMusicConfig(CDvrDevice& device, MutableByteSpan buffer, uint32_t& length);
    static SdkErrorCode SetMusicConfig(CDvrDevice& device, uint32_t subType, const DvrMusicSetting& setting);
    /// `upgrade` may be null.
    static SdkErrorCode CheckUpgradeFromServer(CDvrDevice& device, DvrServerUpgrade* upgrade,
                                               uint32_t timeoutMs);

private:
    Result<DvrHandle> Start(CDvrDevice& device, const RequestSender& request, uint32_t waitMs,
                            const Result<DvrUpgradeParam>& transfer, Callback callback);

    HandleTable<UpgradeContext> upgrades_;
};

}  // namespace dvrlink

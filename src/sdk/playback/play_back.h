#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "sdk/handle_table.h"
#include "sdk/playback/download_context.h"
#include "sdk/playback/playback_context.h"

namespace dvrlink {

/// The playback and download service. A handle is the address of its context.
///
/// Any thread may enter, the host's callbacks included. `stopsMutex_` guards the playbacks whose stop is
/// under way, which a logout of their device waits for, and is held only to change or search them; so one
/// device that is slow to answer holds up no other.
class CPlayBack {
public:
    using Progress = HostCallback<ProgressCallBack>;

    Result<DvrHandle> PlayBackByName(CDvrDevice& device, const RecordFileInfo& record,
                                     const PlayBackCallbacks& callbacks);
    Result<DvrHandle> PlayBackByTime(CDvrDevice& device, const FileSearchCond& condition,
                                     const PlayBackCallbacks& callbacks);
    SdkErrorCode StopPlayBack(DvrHandle handle);
    SdkErrorCode PlayBackControl(DvrHandle handle, uint32_t command, uint32_t value);

    Result<DvrHandle> GetFileByName(CDvrDevice& device, const RecordFileInfo& record, const std::string& path,
                                    Progress onProgress);
    Result<DvrHandle> GetFileByNameV2(CDvrDevice& device, const RecordFileInfo& record, Progress onProgress,
                                      HostCallback<RealDataCallBack> onData, uint32_t startOffset);
    /// These two search the range first, which moves the condition's start.
    Result<DvrHandle> GetFileByTime(CDvrDevice& device, FileSearchCond& condition, const std::string& folder,
                                    bool merge, Progress onProgress, uint32_t format);
    Result<DvrHandle> GetFileByTimeV3(CDvrDevice& device, FileSearchCond& condition, Progress onProgress,
                                      HostCallback<RealDataCallBack> onData);
    Result<DvrHandle> GetFileByTimeV4(CDvrDevice& device, const FileSearchCond& condition,
                                      const std::string& folder, Progress onProgress, uint32_t format);
    SdkErrorCode StopGetFile(DvrHandle handle);
    /// The percentage received, or an SdkErrorCode.
    int32_t GetDownloadPos(DvrHandle handle);

    /// Ends the playbacks and downloads of a device whose logout has begun.
    void CloseDevice(const CDvrDevice& device);

private:
    /// A playback that a thread has taken from the table and is stopping.
    struct Stopping {
        Ref<PlayBackContext> playBack;
        const CDvrDevice* device;  // only compared
    };
    class StopTurn;

    Result<DvrHandle> StartDownload(CDvrDevice& device, DownloadRequest request);
    void AwaitStops(const CDvrDevice& device);

    std::mutex stopsMutex_;
    std::condition_variable stopsEnded_;
    std::vector<Stopping> stopping_;

    CameraClaims claims_;
    HandleTable<PlayBackContext> playBacks_;
    HandleTable<DownloadContext> downloads_;
};

}  // namespace dvrlink

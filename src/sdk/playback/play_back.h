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
/// under way or whose thread outlived a stop on that thread, which a logout of their device and the clean-up
/// wait for, and is held only to change or search them; so one device that is slow to answer holds up no
/// other.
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

    /// Ends the playbacks and downloads of a device whose logout has begun, and waits for the callbacks of
    /// its playbacks that other threads are stopping.
    void CloseDevice(const CDvrDevice& device);
    /// For the clean-up: waits for the callbacks of every playback that is being or has been stopped.
    void AwaitAllStops();
    /// Lets go of the playbacks that were stopped on their own threads once those threads have ended, so
    /// that none is kept for a logout that may never come.
    void FinishEndedStops();

private:
    /// A playback that a thread has taken from the table and is stopping, or has stopped on its own thread.
    struct Stopping {
        Ref<PlayBackContext> playBack;
        const CDvrDevice* device;  // only compared
        bool stopped = false;      // but its thread may still run
    };
    class StopTurn;

    Result<DvrHandle> LaunchPlayBack(const CDvrDevice& device, const Ref<PlayBackContext>& playBack);
    Result<DvrHandle> StartDownload(CDvrDevice& device, DownloadRequest request);
    /// Those of one device, or of all when it is null.
    void AwaitStops(const CDvrDevice* device);

    std::mutex stopsMutex_;
    std::condition_variable stopsEnded_;
    std::vector<Stopping> stopping_;

    CameraClaims claims_;
    HandleTable<PlayBackContext> playBacks_;
    HandleTable<DownloadContext> downloads_;
};

}  // namespace dvrlink

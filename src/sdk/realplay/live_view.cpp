#include "sdk/realplay/live_view.h"

#include "sdk/handle_table.h"
#include "sdk/realplay/live_start.h"

namespace dvrlink {
namespace {

constexpr uint32_t kDefaultWaitMs = 5000;
constexpr uint32_t kStreamDataType = 0;

}  // namespace

CLiveView::CLiveView(const LiveStream& stream, uint32_t waitMs)
    : stream_(stream), waitMs_(waitMs != 0 ? waitMs : kDefaultWaitMs) {}

Result<Owned<CLiveView::Channel>> CLiveView::Connect(CDvrDevice& device) {
    const auto onData = [view = Ref(this)](ByteSpan block) { view->OnLiveData(block); };
    return device.CreateChannel(MediaChanParam{stream_, onData}, waitMs_);
}

SdkErrorCode CLiveView::Start(CDvrDevice& device) {
    return StartLiveStream(device, stream_, waitMs_);
}

Result<DvrHandle> CLiveView::Share(const CLiveView& wanted) {
    if (wanted.stream_.streamKind != stream_.streamKind) {
        return Failure{NET_SDK_OPEN_CHANNEL_ERROR};
    }
    ++shareCount_;
    return HandleOf(*this);
}

bool CLiveView::Unshare() {
    if (shareCount_ > 0) {
        --shareCount_;
    }
    return shareCount_ == 0 && rawCallbacks_.IsEmpty() && frameCallbacks_.IsEmpty();
}

void CLiveView::AddCallback(HostCallback<RealDataCallBackEx> callback) {
    frameCallbacks_.Add(callback);
    parsesFrames_ = true;
}

void CLiveView::RemoveCallback(HostCallback<RealDataCallBack> callback) {
    rawCallbacks_.RemoveFirst([&](const auto& listed) { return listed.function == callback.function; });
}

void CLiveView::RemoveCallback(HostCallback<RealDataCallBackEx> callback) {
    frameCallbacks_.RemoveFirst([&](const auto& listed) {
        return listed.function == callback.function && listed.user == callback.user;
    });
}

void CLiveView::OnLiveData(ByteSpan block) {
    const DvrHandle handle = HandleOf(*this);
    rawCallbacks_.CallAll(handle, kStreamDataType, block.data(), static_cast<uint32_t>(block.size()));
    if (!parsesFrames_) {
        return;
    }
    // Whatever the reader answers, what it holds is taken: a replacement may answer otherwise than 0 for a
    // block that it took.
    reader_.InputData(block);
    while (const QuendleFrame* frame = reader_.GetNextFrame()) {
        const FrameInfo info = BuildFrameInfo(*frame, FrameSource::LiveView);
        frameCallbacks_.CallAll(handle, &info);
    }
}

}  // namespace dvrlink

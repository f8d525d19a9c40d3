#include "device/download_channel.h"

#include <limits>

#include "device/calendar.h"
#include "device/device.h"
#include "foundation/os/seam.h"

namespace dvrlink {
namespace {

constexpr uint32_t kWholeInPercent = 100;

std::optional<uint32_t> SeekOffset(const RecordFileInfo& record, uint32_t value, SeekUnit unit) {
    if (unit == SeekUnit::Seconds) {
        return value;
    }
    const int64_t span = SecondsBetween(record.start, record.end);
    if (value == 0 || value >= kWholeInPercent || span < 0 || span > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(span * value / kWholeInPercent);
}

}  // namespace

CDvrDownLoadChannel::CDvrDownLoadChannel(CDvrDevice& device, const DownloadChanParam& param)
    : CDvrChannel(device, ChannelTypeOf(param.stream), param.stream.record.channel), param_(param) {}

bool CDvrDownLoadChannel::Pause(bool pause) {
    return active_ && SendPlayBackPause(GetDevice().CommandTarget(), param_.stream, pause);
}

bool CDvrDownLoadChannel::SendData(PlayBackKind kind, uint32_t value) {
    const bool changesSpeed = kind == PlayBackKind::Faster || kind == PlayBackKind::Slower;
    return active_ && SendPlayBackRequest(GetDevice().CommandTarget(), param_.stream, kind,
                                          changesSpeed ? value : param_.parameter);
}

bool CDvrDownLoadChannel::Seek(uint32_t value, SeekUnit unit) {
    const auto offset = SeekOffset(param_.stream.record, value, unit);
    if (!active_ || !offset) {
        return false;
    }
    RecordedStream moved = param_.stream;
    moved.record.start = AddSeconds(moved.record.start, *offset);
    return SendPlayBackRequest(GetDevice().CommandTarget(), moved, PlayBackKind::Seek, 0);
}

bool CDvrDownLoadChannel::CanSeek(uint32_t value, SeekUnit unit) const {
    return active_ && SeekOffset(param_.stream.record, value, unit);
}

bool CDvrDownLoadChannel::StopWithRequestId(const RequestTarget& to) {
    if (!active_ || !SendPlayBackRequest(to, param_.stream, PlayBackKind::Stop, 0)) {
        return false;
    }
    OSReachSeam("download_channel.stop_sent");
    active_ = false;
    if (!ended_) {
        GetDevice().OnCutOff(*this);
    }
    GetDevice().RemoveChannel(*this);
    return true;
}

void CDvrDownLoadChannel::OnFrame(const DvrCmdHead& head, ByteSpan body) {
    ended_ = head.endFlag != 0;
    if (head.endFlag != 0) {
        param_.onEnd();
        return;
    }
    if (body.empty()) {
        active_ = false;
    }
    param_.callback(body);
}

void CDvrDownLoadChannel::OnClose() {
    StopWithRequestId(GetDevice().CommandTarget());
    active_ = false;
}

}  // namespace dvrlink

#include "sdk/talk/talk_session.h"

#include "sdk/handle_table.h"

namespace dvrlink {
namespace {

constexpr uint32_t kStartWaitMs = 5000;
constexpr uint8_t kAudioFlag = 1;

}  // namespace

Result<Owned<CTalkSession::Channel>> CTalkSession::Connect(CDvrDevice& device) {
    const auto onData = [talk = Ref(this)](ByteSpan audio) { talk->OnTalkData(audio); };
    return device.CreateChannel(TalkChanParam{settings_, onData});
}

SdkErrorCode CTalkSession::Start(CDvrDevice& device) {
    const TalkFormat format = device.GetTalkFormat();
    const auto send = [&](const RequestTarget& to) { return SendTalkControl(to, settings_, format); };
    return SendAndWait(device, ControlChanParam{.send = send}, kStartWaitMs).Error();
}

void CTalkSession::OnTalkData(ByteSpan audio) const {
    if (callback_.function && !audio.empty()) {
        callback_.function(HandleOf(*this), audio.data(), static_cast<uint32_t>(audio.size()), kAudioFlag,
                           callback_.user);
    }
}

}  // namespace dvrlink

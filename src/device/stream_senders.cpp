#include "device/commands.h"
#include "device/request_senders.h"
#include "foundation/os/print.h"

namespace dvrlink {
namespace {

enum class PlayBackOperation : uint32_t {
    Start = 0,
    Stop = 1,
    Seek = 4,
    Bind = 7,
    StartDownload = 8,
    StopDownload = 9,
    Faster = 10,
    Slower = 11,
    Pause = 14,
    Resume = 15,
    Operation16 = 16,
    Operation17 = 17,
};

struct PlayBackRecord {
    PlayBackOperation operation;
    uint16_t zero;
    uint16_t typeWord;
    std::array<uint8_t, sizeof(RecordFileInfo::name)> name;
    DvrTime start;
    DvrTime end;
    uint32_t byTime;
    uint32_t parameter;
};
static_assert(sizeof(PlayBackRecord) == 188);

PlayBackRecord MakePlayBackRecord(const RecordedStream& stream, PlayBackOperation operation,
                                  uint32_t parameter) {
    PlayBackRecord body{.operation = operation,
                        .typeWord = static_cast<uint16_t>(stream.record.typeWord),
                        .start = stream.record.start,
                        .end = stream.record.end,
                        .byTime = stream.byTime,
                        .parameter = parameter};
    SetFieldText(body.name, FieldText(AsBytes(stream.record.name)));
    return body;
}

PlayBackOperation OperationOf(PlayBackKind kind, bool download) {
    using Operation = PlayBackOperation;
    constexpr std::array kByKind = {Operation::Start,      Operation::Stop,   Operation::Seek,
                                    Operation::Faster,     Operation::Slower, Operation::Operation17,
                                    Operation::Operation16};
    if (download && (kind == PlayBackKind::Start || kind == PlayBackKind::Stop)) {
        return kind == PlayBackKind::Start ? Operation::StartDownload : Operation::StopDownload;
    }
    return kByKind[static_cast<size_t>(kind)];
}

DvrCmdHead PlayBackControlHead(const RecordedStream& stream) {
    return {.camera = static_cast<uint8_t>(stream.record.channel), .command = kCmdPlayBackControl};
}

bool SendLiveRequest(const RequestTarget& to, uint16_t command, const LiveStream& stream,
                     LiveOperation operation) {
    const std::array body = {static_cast<uint32_t>(operation), stream.camera, stream.streamKind,
                             stream.transport, stream.extra};
    return to.Send({.command = command}, DvrCmdSubHead{.camera = stream.camera}, AsBytes(body));
}

constexpr uint32_t kTalkBindOperation = 2;
constexpr uint32_t kTalkModeStop = 0;
constexpr uint32_t kTalkModeMarkedBind = 2;
constexpr uint32_t kTalkModeExtended = 3;
constexpr uint32_t kTalkModeStopExtended = 4;
constexpr uint32_t kTalkStopDeviceOperation = 1;
constexpr std::array<uint32_t, 5> kTalkOperationByMode = {6, 0, 4, 5, 6};
constexpr std::string_view kFirstExtendedDate = "20241125";

ByteVector TalkBody(uint32_t operation, const TalkFormat& format, const TalkSettings& talk) {
    ByteVector body = ToVector(AsBytes(std::array{operation, format[0], format[1], format[2], format[3]}));
    if (talk.mode == kTalkModeExtended && talk.date >= kFirstExtendedDate) {
        Append(body, talk.extension);
    }
    return body;
}

}  // namespace

bool SendRealPlayRequest(const RequestTarget& to, const LiveStream& stream, LiveOperation operation) {
    return SendLiveRequest(to, kCmdLiveControl, stream, operation);
}

bool SendMediaLinkRequest(const RequestTarget& to, const LiveStream& stream) {
    return SendLiveRequest(to, kCmdLiveBind, stream, LiveOperation::Bind);
}

bool SendPlayBackRequest(const RequestTarget& to, const RecordedStream& stream, PlayBackKind kind,
                         uint32_t parameter) {
    OSPrint("monotor.iPlayMode:%d %d \n", stream.byTime, static_cast<int>(parameter));
    const PlayBackRecord body = MakePlayBackRecord(stream, OperationOf(kind, stream.download), parameter);
    return to.Send(PlayBackControlHead(stream), DvrCmdSubHead{}, AsBytes(body));
}

bool SendPlayBackPause(const RequestTarget& to, const RecordedStream& stream, bool pause) {
    const PlayBackRecord body =
        MakePlayBackRecord(stream, pause ? PlayBackOperation::Pause : PlayBackOperation::Resume, 0);
    return to.Send(PlayBackControlHead(stream), DvrCmdSubHead{.camera = stream.record.channel},
                   AsBytes(body));
}

bool SendDownloadRequest(const RequestTarget& to, const RecordedStream& stream, uint32_t parameter) {
    const PlayBackRecord body = MakePlayBackRecord(stream, PlayBackOperation::Bind, parameter);
    return to.Send({.command = kCmdPlayBackBind}, DvrCmdSubHead{}, AsBytes(body));
}

bool SendTalkStart(const RequestTarget& to, const TalkSettings& talk, const TalkFormat& format) {
    // Devices expect the third word twice, and neither of the first two.
    const ByteVector body = TalkBody(kTalkBindOperation, {0, format[2], format[2], format[3]}, talk);
    return to.Send({.command = kCmdTalkBind}, DvrCmdSubHead{.camera = talk.mode == kTalkModeMarkedBind},
                   body);
}

bool SendTalkControl(const RequestTarget& to, const TalkSettings& talk, const TalkFormat& format) {
    if (talk.mode >= kTalkOperationByMode.size()) {
        return false;
    }
    const bool stopsDevice = talk.mode == kTalkModeStop && static_cast<int32_t>(talk.camera) <= 0;
    const bool stops = talk.mode == kTalkModeStop || talk.mode == kTalkModeStopExtended;
    ByteVector body = TalkBody(stopsDevice ? kTalkStopDeviceOperation : kTalkOperationByMode[talk.mode],
                               stops ? kDefaultTalkFormat : format, talk);
    if (talk.mode == kTalkModeStopExtended && talk.date >= kFirstExtendedDate) {
        body.resize(body.size() + talk.extension.size());
    }
    return to.Send({.command = kCmdTalkControl}, DvrCmdSubHead{.camera = talk.camera}, body);
}

bool SendTalkStop(const RequestTarget& to, TalkSettings talk) {
    talk.mode = talk.mode == kTalkModeExtended ? kTalkModeStopExtended : kTalkModeStop;
    return SendTalkControl(to, talk, kDefaultTalkFormat);
}

bool SendTalkData(const RequestTarget& to, ByteSpan audio) {
    return !audio.empty() && to.Send({.command = kCmdTalkData}, {}, audio);
}

}  // namespace dvrlink

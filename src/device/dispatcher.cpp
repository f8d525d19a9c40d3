#include <algorithm>

#include "device/commands.h"
#include "device/device.h"
#include "foundation/os/print.h"

namespace dvrlink {
namespace {

struct SlotRoute {
    uint16_t command;
    DvrChannelType type;
};

constexpr SlotRoute kSlotRoutes[] = {
    {kCmdLiveData, DVR_CHANNEL_MEDIA},
    {kCmdPlayBackData, DVR_CHANNEL_PLAYBACK},
    {kCmdDownloadData, DVR_CHANNEL_DOWNLOAD},
    {kCmdFaceData, DVR_CHANNEL_FACE},
    {ReplyTo(kCmdTalkData), DVR_CHANNEL_TALK},
    {kCmdAlarm, DVR_CHANNEL_ALARM},
    {kCmdAlarmData, DVR_CHANNEL_ALARM_DATA},
    {ReplyTo(kCmdUpgradeData), DVR_CHANNEL_UPGRADE},
    {kCmdUpgradeProgress, DVR_CHANNEL_UPGRADE},
    {kCmdServerUpgradeProgress, DVR_CHANNEL_UPGRADE},
    {ReplyTo(kCmdFrontUpgradeData), DVR_CHANNEL_UPGRADE},
    {kCmdFrontUpgradeProgress, DVR_CHANNEL_UPGRADE},
};

struct SearchRoute {
    uint16_t command;
    DvrSearchKind kind;
};

constexpr SearchRoute kSearchRoutes[] = {
    {ReplyTo(kCmdFindFile), DVR_SEARCH_FILE},
    {ReplyTo(kCmdFindLog), DVR_SEARCH_LOG},
    {ReplyTo(kCmdFindFileByTime), DVR_SEARCH_FILE_BY_TIME},
    {ReplyTo(kCmdCountFiles), DVR_SEARCH_FILE_BY_NAME},
    {ReplyTo(kCmdRemoteSearch), DVR_SEARCH_REMOTE_DEVICE},
    {ReplyTo(kCmdFaceLibrary), DVR_SEARCH_FACE_LIB},
    {ReplyTo(kCmdFaceSearch), DVR_SEARCH_FACE},
};

constexpr uint16_t kBindReplies[] = {ReplyTo(kCmdLiveBind), ReplyTo(kCmdPlayBackBind), ReplyTo(kCmdTalkBind)};
constexpr uint16_t kControlReplies[] = {1411, 1421, 1431, 1521, 1561, 1563, 1571, 1573,
                                        1575, 1577, 1655, 1667, 1673, 1901, 1903, 2031};
constexpr uint16_t kReadReplies[] = {1021, 1043, 1049, 1055, 1361, 1401, 1453, 1470, 1471, 1472,
                                     1473, 1474, 1475, 1526, 1539, 1543, 1545, 1547, 1549, 2027};
constexpr uint16_t kWriteReplies[] = {1011, 1041, 1047, 1451, 1477, 1479, 1481, 1483, 1485,
                                      1487, 1489, 1507, 1541, 1551, 1553, 1591, 1633, 2021};
constexpr uint16_t kReadOrWriteReplies[] = {1053, 1461, 2023, 2025};
constexpr uint16_t kDroppedWithoutHead[] = {1053, 2023, 2027};

bool IsAmong(std::span<const uint16_t> commands, uint16_t command) {
    return std::ranges::find(commands, command) != commands.end();
}

// Whether this command can answer a search or a configuration write that waits under the reply's id.
bool Answers(uint16_t command, const RequestRoute& request) {
    const bool isWrite = request.type == DVR_CHANNEL_CONFIG;
    if (!isWrite && request.type != DVR_CHANNEL_SEARCH) {
        return false;
    }
    if (!isWrite && request.searchKind != DVR_SEARCH_REQUEST) {
        return std::ranges::any_of(kSearchRoutes, [&](const SearchRoute& route) {
            return route.command == command && route.kind == request.searchKind;
        });
    }
    return IsAmong(kReadOrWriteReplies, command) ||
           (isWrite ? IsAmong(kWriteReplies, command) : IsAmong(kReadReplies, command));
}

Ref<CDvrRequestChannel> FindControlRequest(CRequestList& requests, const DvrCmdHead& head) {
    auto request = requests.Find(head.requestId - 1, head.command);
    if (request && request->GetType() != DVR_CHANNEL_CONTROL) {
        request = nullptr;
    }
    if (head.command == ReplyTo(kCmdCatchPic) &&
        (!request || request->GetRoute().snapshot == Snapshot::None)) {
        return requests.FindCollecting();
    }
    return request;
}

void PrintFaceReply(uint16_t command) {
    if (command == ReplyTo(kCmdFaceLibrary)) {
        OSPrint("FACE_GET_FDLIB_RSP\n");
    } else if (command == ReplyTo(kCmdFaceSearch)) {
        OSPrint("FACE_SEARCH_RSP\n");
    }
}

}  // namespace

SocketDataCallback CDvrDevice::Dispatcher(const CTcpCliSocket* from) {
    return [device = Ref(this), from](uint32_t /*socketId*/, ByteSpan frame) {
        device->OnDeviceData(from, frame);
    };
}

void CDvrDevice::OnDeviceData(const CTcpCliSocket* from, ByteSpan frame) {
    const auto head = Load<DvrCmdHead>(frame);
    if (!head || head->start != kFrameStartByte) {
        return;
    }
    const ByteSpan body = FrameBody(frame);
    PrintFaceReply(head->command);
    if (IsAmong(kBindReplies, head->command)) {
        pendingBind_.OnReply(from, head->command, body);
    } else if (const auto channel = GetChannel(*head, body)) {
        channel->OnData(*head, body);
    }
}

Ref<CDvrChannel> CDvrDevice::GetChannel(const DvrCmdHead& head, ByteSpan body) {
    const auto* slot = std::ranges::find(kSlotRoutes, head.command, &SlotRoute::command);
    if (slot != std::end(kSlotRoutes)) {
        auto channel = slots_.Get(slot->type, head.camera);
        if (!channel) {
            leftovers_.OnStrayFrame({slot->type, head.camera});
        }
        return channel;
    }
    const auto replyHead = Load<DvrReplyHead>(body);
    if (head.command == ReplyTo(kCmdSetMusic) && replyHead && replyHead->subType == kMusicFileData) {
        return slots_.Get(DVR_CHANNEL_UPGRADE);
    }
    if (IsAmong(kControlReplies, head.command)) {
        return FindControlRequest(requests_, head);
    }
    if (!replyHead && IsAmong(kDroppedWithoutHead, head.command)) {
        return nullptr;
    }
    const auto request = requests_.Find(head.requestId, head.command);
    return request && Answers(head.command, request->GetRoute()) ? request : nullptr;
}

}  // namespace dvrlink

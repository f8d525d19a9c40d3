#include <atomic>

#include "device/commands.h"
#include "device/request_senders.h"

namespace dvrlink {
namespace {

/// Where a range of PTZ commands carries the host's values.
struct PtzLayout {
    enum Source : uint8_t { Zero, Value1, Value2, Value3, StopWord };

    uint32_t first;
    uint32_t last;
    std::array<Source, 7> words;  // those after the command and the camera channel
};

using enum PtzLayout::Source;

constexpr PtzLayout kPtzLayouts[] = {
    {0, 13, {Value1, StopWord}},        {17, 19, {Zero, Value1}},
    {26, 27, {Value3, Value2, Value1}}, {28, 30, {Zero, Zero, Value1}},
    {31, 31, {Zero, Value2, Value1}},   {33, 33, {Zero, Zero, Zero, Zero, Value1}},
    {51, 51, {Zero, Value2, Value1}},
};

constexpr uint32_t kPtzStop = 0xFFFFFFFF;
constexpr uint32_t kPtzMove = 0x0000FFFF;
constexpr uint32_t kSerialType1 = 1;
constexpr uint32_t kMarkedUpgradeKind = 1;

// Shared by all devices on purpose: the check and the start of a server upgrade carry no kind of their own.
std::atomic<bool> g_aiUpgradeMode = false;

DvrCmdHead UpgradeHead(uint16_t command) {
    return g_aiUpgradeMode ? DvrCmdHead{.mark1 = 'A', .mark2 = 'I', .command = command}
                           : DvrCmdHead{.command = command};
}

bool SendStart(const RequestTarget& to, uint16_t command, uint32_t upgradeKind, uint32_t camera) {
    g_aiUpgradeMode = upgradeKind == kMarkedUpgradeKind;
    return to.Send(UpgradeHead(command), DvrCmdSubHead{.camera = camera},
                   AsBytes(std::array{0U, upgradeKind}));
}

bool SendPiece(const RequestTarget& to, DvrCmdHead head, std::optional<DvrCmdSubHead> subHead,
               std::optional<ByteSpan> piece) {
    head.endFlag = !piece;
    return to.Send(head, subHead, piece.value_or(ByteSpan()));
}

}  // namespace

bool SendKeyFrameRequest(const RequestTarget& to, uint32_t camera, uint32_t streamKind) {
    return to.Send({.camera = static_cast<uint8_t>(camera),
                    .endFlag = static_cast<uint8_t>(streamKind),
                    .command = kCmdKeyFrame},
                   DvrCmdSubHead{});
}

bool SendPtzRequest(const RequestTarget& to, const PtzRequest& request) {
    const std::array sources = {0U, request.values[0], request.values[1], request.values[2],
                                request.stop ? kPtzStop : kPtzMove};
    std::array<uint32_t, 9> body = {request.command, request.camera};
    for (const PtzLayout& layout : kPtzLayouts) {
        if (request.command >= layout.first && request.command <= layout.last) {
            std::ranges::transform(layout.words, body.begin() + 2,
                                   [&](auto source) { return sources[source]; });
        }
    }
    return to.Send({.command = kCmdPtz}, DvrCmdSubHead{.camera = request.camera}, AsBytes(body));
}

bool SendAlarmSubscribe(const RequestTarget& to, bool open) {
    const uint16_t command = open ? kCmdAlarmOpen : kCmdAlarmClose;
    return to.Send({.command = command}, DvrCmdSubHead{.subType = command});
}

bool SendCatchPicRequest(const RequestTarget& to, uint32_t captureChannel) {
    return to.Send({.command = kCmdCatchPic}, DvrCmdSubHead{}, AsBytes(captureChannel));
}

bool SendSerialData(const RequestTarget& to, uint32_t serialType, ByteSpan data) {
    return to.Send({.command = serialType == kSerialType1 ? kCmdSerialWriteType1 : kCmdSerialWrite},
                   DvrCmdSubHead{}, data);
}

bool SendSerialControl(const RequestTarget& to, uint32_t serialType, uint32_t readSize) {
    return to.Send({.mark1 = static_cast<uint8_t>(readSize),
                    .command = serialType == kSerialType1 ? kCmdSerialReadType1 : kCmdSerialRead},
                   DvrCmdSubHead{});
}

bool SendGetMusicConfig(const RequestTarget& to) {
    return to.Send({.command = kCmdGetMusic}, DvrCmdSubHead{});
}

bool SendSetMusicConfig(const RequestTarget& to, uint32_t subType, ByteSpan record) {
    return to.Send({.command = kCmdSetMusic}, DvrCmdSubHead{.subType = subType}, record);
}

bool SendUpgradeStart(const RequestTarget& to, uint32_t upgradeKind, uint32_t camera) {
    return SendStart(to, kCmdUpgradeStart, upgradeKind, camera);
}

bool SendFrontUpgradeStart(const RequestTarget& to, uint32_t upgradeKind, uint32_t camera) {
    return SendStart(to, kCmdFrontUpgradeStart, upgradeKind, camera);
}

bool SendCheckServerUpgrade(const RequestTarget& to) {
    return to.Send(UpgradeHead(kCmdCheckServerUpgrade), DvrCmdSubHead{});
}

bool SendServerUpgradeStart(const RequestTarget& to, ByteSpan record) {
    return to.Send(UpgradeHead(kCmdServerUpgradeStart), DvrCmdSubHead{}, record);
}

bool SendMusicFileInfo(const RequestTarget& to, ByteSpan record) {
    return SendSetMusicConfig(to, kMusicFileInfo, record);
}

bool SendUpgradeData(const RequestTarget& to, std::optional<ByteSpan> piece) {
    return SendPiece(to, UpgradeHead(kCmdUpgradeData), {}, piece);
}

bool SendFrontUpgradeData(const RequestTarget& to, std::optional<ByteSpan> piece) {
    return SendPiece(to, UpgradeHead(kCmdFrontUpgradeData), {}, piece);
}

bool SendMusicFileData(const RequestTarget& to, std::optional<ByteSpan> piece) {
    return SendPiece(to, {.command = kCmdSetMusic}, DvrCmdSubHead{.subType = kMusicFileData}, piece);
}

}  // namespace dvrlink

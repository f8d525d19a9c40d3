/*
 * Takes a received frame apart and builds the reply that belongs to it. Whether the body opens
 * with a sub-header decides where its payload begins, and the command, sometimes with its sub-type
 * or first word, decides the reply's id. Replies leave through the link on which the request came,
 * in the piece size that was set when it was admitted.
 */
#include "simulator/request.h"

#include <algorithm>

#include "simulator/protocol.h"

namespace dvrlink::test {
namespace {

using namespace protocol;

constexpr size_t kSubHeaderSize = 12;
// The bodies of these commands start with their own data, however long they are, so length alone
// cannot tell whether there is a sub-header.
constexpr uint16_t kRequestsWithBareBody[] = {kLogin, kTalkAudio, kUpgradePiece, kFrontUpgradePiece};

bool IsAmong(std::span<const uint16_t> commands, uint16_t command) {
    return std::ranges::find(commands, command) != commands.end();
}

}  // namespace

uint32_t Request::SubType() const {
    return HasSubHeader() ? ReadU32(body, 4) : 0;
}

uint32_t Request::SubCamera() const {
    return HasSubHeader() ? ReadU32(body, 8) : 0;
}

Bytes Request::Payload() const {
    return ReadBytes(body, HasSubHeader() ? kSubHeaderSize : 0);
}

// `index` counts from the payload, not the body: with a sub-header, word 2 lies at byte 20 of the
// body.
uint32_t Request::Word(size_t index) const {
    return ReadU32(Payload(), index * sizeof(uint32_t));
}

bool Request::IsFilePiece() const {
    return command == kUpgradePiece || command == kFrontUpgradePiece ||
           (command == kMusic && SubType() == kMusicPieceSubType);
}

WireFrame Request::ReplyFrame(Bytes replyBody) const {
    // File pieces are acknowledged under their own ids, and a PTZ query is a read.
    const bool ownId = IsFilePiece() || (command == kPtz && Word(0) == kPtzQuery);
    // Request 7 of command 1410 is answered as 1411 with id 8, while a 1042 keeps id 7. A 1902
    // keeps its id only as a file piece.
    const bool isControl = IsAmong(kControlRequests, command) && !ownId;
    return {.session = link->Session(),
            .requestId = isControl ? requestId + 1 : requestId,
            .camera = camera,
            .command = static_cast<uint16_t>(command + 1),
            .body = std::move(replyBody)};
}

bool Request::Reply(ByteView payload, uint32_t status, uint32_t value) const {
    return ReplyRaw(EncodeReply(
        {.status = status, .subType = SubType(), .value = value, .payload = ReadBytes(payload, 0)}));
}

bool Request::ReplyRaw(ByteView replyBody) const {
    return link->Send(ReplyFrame(ReadBytes(replyBody, 0)), pieceSize);
}

bool Request::HasSubHeader() const {
    return body.size() >= kSubHeaderSize && !IsAmong(kRequestsWithBareBody, command);
}

}  // namespace dvrlink::test

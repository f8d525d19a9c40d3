/*
 * Plays the device's side of the protocol with moves drawn from the fuzzing input. Speak makes one
 * move: it answers a waiting request, streams media, pushes a message unasked, or breaks the
 * rules. Most frames are built close to what is usual and then bent a little, so that they get
 * past the first checks. Answer remembers the id of its reply, and later frames use it to hit a
 * request that the host knows. What is sent goes through Send, which cuts it into pieces.
 */
#include "fuzz/support/hostile_device.h"

#include <algorithm>

#include "simulator/protocol.h"

namespace dvrlink::test {
namespace {

using namespace protocol;

constexpr uint16_t kFaceData = 1415;
constexpr uint16_t kSnapshot = 1560;
constexpr uint16_t kStreams[] = {kLiveData,     kFaceData,      kPlaybackData,
                                 kDownloadData, kTalkAudio + 1, kSnapshot + 1};

// The size is that of the payload alone, as HeadAndPayload puts the head before it.
struct UsualPayload {
    uint16_t command;
    uint32_t size;
};

/// By the command of the request.
constexpr UsualPayload kReplies[] = {{kDeviceInfo, 396}, {1452, 32},   {kFindFiles, 11780}, {1442, 20484},
                                     {1570, 16},         {1654, 1188}, {1900, 1024}};

/// What comes unasked: alarms, news of a transfer, and replies that nobody may be waiting for.
constexpr UsualPayload kPushes[] = {{1504, 44}, {1510, 72}, {1523, 0}, {1524, 0}, {1658, 0}, {1675, 0},
                                    {1676, 0},  {1903, 0},  {1001, 8}, {1414, 0}, {1425, 0}, {1435, 0},
                                    {1561, 0},  {1053, 0},  {2001, 0}, {2003, 0}};

constexpr size_t kLongestRubbish = 64;
// Counts the wire header too, which is why SendOversizedFrame subtracts it.
constexpr size_t kFrameLimit = 0x80000;

}  // namespace

// False means that nothing was done, because no request was waiting, no line was there, or silence
// was drawn. Of the five draws, 0 and 1 answer, 2 and 3 stream, and 4 pushes.
bool HostileDevice::Speak() {
    if (input_.Rarely()) {
        return Misbehave();
    }
    switch (input_.UpTo(4)) {
    case 2:
    case 3:
        Stream();
        return true;
    case 4:
        Push();
        return true;
    default:
        return Answer();
    }
}

bool HostileDevice::Misbehave() {
    const LinePtr line = AnyLine();
    // Keeping silent is a move as well, and leaves a waiting call to its timeout.
    if (!line || input_.Flag()) {
        return false;
    }
    if (input_.HardlyEver()) {
        SendOversizedFrame();
    } else if (input_.Flag()) {
        Send(line, input_.Literal(kLongestRubbish));
    } else {
        Network::Instance().HangUp(line);
    }
    return true;
}

bool HostileDevice::Answer() {
    const auto request = Network::Instance().TakeRequest(kPort);
    if (!request) {
        return false;
    }
    WireFrame reply = request->ReplyWith(ReplyBodyFor(request->command));
    // Noted before the id may be altered below, so it is the one that fits the request.
    lastReplyId_ = reply.requestId;
    reply.mark1 = input_.Flag();
    if (input_.Rarely()) {
        reply.requestId = input_.Mostly(reply.requestId + 1);
        reply.command = static_cast<uint16_t>(input_.Mostly(reply.command));
        // Shortens the body or extends it with zeros after it was built, so its content may no
        // longer fit its length.
        reply.body.resize(input_.SizeLike(reply.body.size()));
    }
    // A good reply on the wrong line is among the cases.
    Send(input_.Rarely() ? AnyLine() : request->line, EncodeFrame(reply));
    return true;
}

void HostileDevice::Stream() {
    // One frame serves the whole stream, so all pieces share its id, camera and command, and only
    // the body changes.
    WireFrame frame = AnyFrame(input_.OneOf(kStreams));
    const LinePtr line = AnyLine();
    input_.Cut(input_.MediaStream(), [&](ByteView piece) {
        frame.body = ReadBytes(piece, 0);
        Send(line, EncodeFrame(frame));
    });
    if (input_.Flag()) {
        // The closing frame has an empty body, with or without the end flag.
        frame.endFlag = input_.Flag();
        frame.body.clear();
        Send(line, EncodeFrame(frame));
    }
}

void HostileDevice::Push() {
    const UsualPayload& push = input_.OneOf(kPushes);
    WireFrame frame = AnyFrame(static_cast<uint16_t>(input_.Mostly(push.command)));
    frame.body = input_.Rarely() ? input_.Literal(kLongestRubbish)
                                 : HeadAndPayload(input_.Filled(input_.SizeLike(push.size)));
    Send(AnyLine(), EncodeFrame(frame));
}

void HostileDevice::SendOversizedFrame() {
    WireFrame frame = AnyFrame(input_.OneOf(kStreams));
    frame.body.resize(input_.SizeLike(kFrameLimit - kWireHeaderSize));
    Send(AnyLine(), EncodeFrame(frame));
}

Bytes HostileDevice::ReplyBodyFor(uint16_t command) {
    // The login reply is bare words, without the head that most other replies carry.
    if (command == kLogin) {
        return Words(
            {input_.Mostly(kCameraCount), 0, input_.Status(), 0, input_.Mostly(1), input_.Mostly(0)});
    }
    if (command == kLiveBind && input_.Flag()) {
        // The group's port is the device's own, so that the group's line is among those it can send on.
        const std::string group = input_.Rarely() ? ToText(input_.Literal(32)) : "239.0.0.1";
        return HeadAndPayload(ByteWriter().Text(group, 32).U32(kPort).Take());
    }
    if (command == kSnapshot && input_.Flag()) {
        return input_.Literal(kLongestRubbish);
    }
    const auto* usual = std::ranges::find(kReplies, command, &UsualPayload::command);
    // A command that is not in the table gets a size near 0, while 1570 gets one near 16.
    return HeadAndPayload(input_.Counted(input_.SizeLike(usual == std::end(kReplies) ? 0 : usual->size)));
}

Bytes HostileDevice::HeadAndPayload(Bytes payload) {
    return EncodeReply({.status = input_.Status(),
                        .subType = input_.Mostly(kMusicPieceSubType),
                        .value = input_.Mostly(0),
                        .payload = std::move(payload)});
}

WireFrame HostileDevice::AnyFrame(uint16_t command) {
    const bool compressed = input_.Rarely();
    // Both marks are set or neither. The body is not packed to match, so a marked frame carries
    // whatever bytes the caller puts in.
    return {.mark1 = static_cast<uint8_t>(compressed ? 'L' : 0),
            .mark2 = static_cast<uint8_t>(compressed ? 'Z' : 0),
            .requestId = input_.Mostly(lastReplyId_ + input_.UpTo(1)),
            .camera = static_cast<uint8_t>(input_.Mostly(input_.UpTo(kCameraCount - 1))),
            .endFlag = input_.Rarely(),
            .command = command};
}

LinePtr HostileDevice::AnyLine() {
    const std::vector<LinePtr> lines = Network::Instance().LinesTo(kPort);
    // Null when no line is open, which Send takes as nothing to do.
    return lines.empty() ? nullptr : input_.OneOf(lines);
}

void HostileDevice::Send(const LinePtr& line, ByteView bytes) {
    if (line) {
        // A frame may arrive in several pieces, so the receiver has to join them itself.
        input_.Cut(bytes, [&](ByteView piece) { Network::Instance().Deliver(line, piece); });
    }
}

}  // namespace dvrlink::test

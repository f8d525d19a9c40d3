// Frame assembly: the ring of one sender and the buffers of many, each against a plain queue of bytes.

#include <algorithm>
#include <list>

#include "foundation/net/peer_buffers.h"
#include "fuzz/support/input.h"
#include "fuzz/support/require.h"
#include "simulator/wire_frame.h"

namespace dvrlink::test {
namespace {

using StartByte = CFrameAssembler::StartByte;

// The most bytes that one sender may have unread. A chunk that fills the area exactly still fits.
constexpr size_t kArea = 0x100000;
// A frame has to be smaller than the buffer it goes to, so a frame of exactly this size is already
// too large for the usual buffer.
constexpr size_t kUsualBuffer = 0x80000;
constexpr size_t kMostSteps = 64;

// The reference for one sender. It keeps the unread bytes in one flat vector, so it has no
// wrap-around and no lent room to get wrong.
struct Model {
    StartByte startByte;
    Bytes unread;

    // All or nothing: a chunk that does not fit leaves the queue as it was.
    bool Append(ByteView chunk) {
        const bool fits = unread.size() + chunk.size() <= kArea;
        if (fits) {
            unread.insert(unread.end(), chunk.begin(), chunk.end());
        }
        return fits;
    }

    // Gives the next whole frame, or nothing when the header is incomplete, the frame is rejected
    // or its end has not come yet. Only a rejection loses bytes.
    Bytes Extract(size_t bufferSize) {
        if (unread.size() < kWireHeaderSize) {
            return {};
        }
        const size_t size = AnnouncedFrameSize(unread);
        // A rejection drops everything unread, not just this frame, because its announced size
        // can't be used to find the next one. With a buffer of 300 bytes, a frame of 299 passes
        // and one of 300 empties the queue.
        if (size >= bufferSize || (startByte == StartByte::Checked && unread[0] != 0xFF)) {
            unread.clear();
        }
        // This also ends a rejection, since nothing is left after the clear.
        if (size > unread.size()) {
            return {};
        }
        const Bytes frame = ReadBytes(unread, 0, size);
        unread.erase(unread.begin(), unread.begin() + std::ssize(frame));
        return frame;
    }
};

// Mostly a well-formed frame with a short body, and now and then raw bytes. The large size is
// chosen around the body that makes a frame of kUsualBuffer bytes, which is where Extract begins
// to reject.
Bytes ChooseBytes(Input& input) {
    if (input.Rarely()) {
        return input.Literal(2 * kWireHeaderSize);
    }
    const size_t size = input.HardlyEver() ? input.SizeLike(kUsualBuffer - kWireHeaderSize) : input.UpTo(255);
    return EncodeFrame({.requestId = input.Any<uint8_t>(), .body = input.Filled(size)});
}

/// It ends where its allocation does, so that a write beyond it shows.
MutableByteSpan ChooseBuffer(Input& input) {
    // All calls share this storage, so what one extraction writes here lasts only until the next.
    static Bytes space(kUsualBuffer);
    return MutableByteSpan(space).last(input.Rarely() ? input.UpTo(300) : kUsualBuffer);
}

// Drives the assembler and the model with the same chunks, clears and extractions, and compares
// them after each step. Every change to one must have its counterpart in the other, in the same
// order.
void FuzzOneSender(Input& input) {
    Model model{input.OneOf({StartByte::Checked, StartByte::Unchecked})};
    CFrameAssembler assembler(model.startByte);
    // Between a Reserve and its Commit only a new connection appends, and the clear before it is the
    // receive's own.
    const auto extract = [&](bool roomIsLent) {
        // Takes one frame out, either at once by ExtractPacket or in two steps by PeekPacket and
        // Release. With roomIsLent, a Reserve is still open, and the peek is then left
        // undisturbed.
        const MutableByteSpan buffer = ChooseBuffer(input);
        if (!input.Flag()) {
            Require(ToVector(assembler.ExtractPacket(buffer)) == model.Extract(buffer.size()),
                    "the frames are the model's");
            return;
        }
        // The model gives up the frame's bytes here, before the assembler does at Release.
        const Bytes expected = model.Extract(buffer.size());
        const CFrameAssembler::Peeked frame = assembler.PeekPacket(buffer);
        Require(ToVector(frame.bytes) == expected, "the peeked frames are the model's");
        // While a delivery reads it, the socket appends, and the connection may be forgotten.
        const size_t held = frame.area ? expected.size() : 0;
        if (!roomIsLent && input.Flag()) {
            const Bytes chunk = ChooseBytes(input);
            const bool fits = model.unread.size() + held + chunk.size() <= kArea;
            Require(assembler.Append(chunk) == fits, "a peeked frame takes room until its release");
            if (fits) {
                model.unread.insert(model.unread.end(), chunk.begin(), chunk.end());
            }
        }
        // The clear forgets the unread bytes but must not touch the peeked frame, which is
        // compared once more below.
        if (!roomIsLent && input.Rarely()) {
            assembler.Clear();
            model.unread.clear();
        }
        Require(ToVector(frame.bytes) == expected, "a peeked frame stays put until its release");
        assembler.Release(frame);
    };
    // As a socket does without the lock: a delivery may read or clear while the room is being filled.
    const auto receiveInPlace = [&](ByteView chunk) {
        size_t taken = 0;
        // The order of the conditions matters: once the whole chunk is taken, no further room is
        // reserved, so each room that is lent also meets its Commit. An empty room means that the
        // area is full.
        for (MutableByteSpan room;
             taken < chunk.size() && !(room = assembler.Reserve(1 + input.UpTo(0x20000))).empty();) {
            // The room may be smaller or larger than the rest of the chunk, so only its filled
            // front is committed below.
            const ByteView piece = chunk.subspan(taken).first(std::min(room.size(), chunk.size() - taken));
            // The piece is written in two parts, so that a clear or an extraction can fall between
            // them.
            const size_t early = input.UpTo(piece.size());
            std::ranges::copy(piece.first(early), room.begin());
            // A clear forgets the connection, and with it what was on its way in, also where the next one
            // has begun to send.
            const bool cleared = input.Rarely();
            if (cleared) {
                assembler.Clear();
                model.unread.clear();
                if (input.Flag()) {
                    const Bytes fresh = ChooseBytes(input);
                    Require(assembler.Append(fresh) == model.Append(fresh),
                            "a fresh chunk is taken when it fits");
                }
            } else if (input.Flag()) {
                extract(true);
            }
            // The lent room has to stay writable after a clear, and the Commit still follows.
            std::ranges::copy(piece.subspan(early), room.subspan(early).begin());
            assembler.Commit(room.first(piece.size()));
            // A Commit after a clear must add nothing, so the model leaves the piece out. It still
            // counts as taken, as the socket has delivered it.
            if (!cleared) {
                model.unread.insert(model.unread.end(), piece.begin(), piece.end());
            }
            taken += piece.size();
        }
        // Room may be refused only when not a single byte is free.
        Require(taken == chunk.size() || model.unread.size() == kArea, "all free room is lent");
    };
    const auto receive = [&](ByteView chunk) {
        if (input.Flag()) {
            receiveInPlace(chunk);
        } else {
            Require(assembler.Append(chunk) == model.Append(chunk), "a chunk is taken exactly when it fits");
        }
        // With no extraction after some chunks, frames pile up and the area can fill.
        for (size_t left = input.UpTo(3); left > 0; --left) {
            extract(false);
        }
        Require(assembler.Unread() == model.unread.size(), "as much is unread as in the model");
        Require(assembler.Capacity() <= kArea, "the area is bounded");
    };
    for (size_t step = 0; step < kMostSteps && !input.IsUsedUp(); ++step) {
        input.Cut(ChooseBytes(input), receive);
    }
}

/// The senders that have unread bytes, in the order in which they began.
class PeersModel {
public:
    bool Append(uint8_t address, ByteView datagram) {
        const auto known = std::ranges::find(senders_, address, &Sender::address);
        Sender& sender = known != senders_.end() ? *known : senders_.emplace_back(Sender{address});
        return sender.model.Append(datagram);
    }

    // Gives the first frame that a sender can complete, in order of arrival. If the first sender
    // has half a frame and the second a whole one, the first is passed over and kept, and the
    // second is served.
    Bytes Extract(size_t bufferSize) {
        Bytes frame;
        for (auto sender = senders_.begin(); sender != senders_.end() && frame.empty();) {
            frame = sender->model.Extract(bufferSize);
            // A sender without unread bytes leaves the list, whether its last frame was given or
            // rejected. If it sends again, it starts at the end.
            sender = sender->model.unread.empty() ? senders_.erase(sender) : std::next(sender);
        }
        return frame;
    }

private:
    struct Sender {
        uint8_t address;
        Model model{StartByte::Unchecked};
    };

    std::list<Sender> senders_;
};

void FuzzFewSenders(Input& input) {
    // With this many senders, each filling its area, the total still stays within kMaxTotalBytes.
    // The model therefore needs no rule for which sender has to give way.
    constexpr size_t kTooFewToGiveWay = CPeerBuffers::kMaxTotalBytes / kArea;
    PeersModel model;
    CPeerBuffers peers;
    const auto receive = [&](ByteView datagram) {
        const auto address = static_cast<uint8_t>(input.UpTo(kTooFewToGiveWay - 1));
        Require(peers.Append({.address = {address}}, datagram) == model.Append(address, datagram),
                "a datagram is taken exactly when it fits");
        for (size_t left = input.UpTo(3); left > 0; --left) {
            const MutableByteSpan buffer = ChooseBuffer(input);
            Require(ToVector(peers.ExtractPacket(buffer)) == model.Extract(buffer.size()),
                    "each sender's frames are the model's");
        }
    };
    for (size_t step = 0; step < kMostSteps && !input.IsUsedUp(); ++step) {
        input.Cut(ChooseBytes(input), receive);
    }
}

/// A crowd of senders leaves frames unfinished. One that comes after them is still heard.
void FuzzCrowd(Input& input) {
    // Large frames press on the limit of bytes, while tiny ones from more than kMaxPeers senders
    // press on the number of peers.
    const bool large = input.Flag();
    Bytes unfinished = EncodeFrame({.body = Bytes(large ? kUsualBuffer / 2 : 1)});
    // Without its last byte the frame can never be extracted, so each sender goes on holding its
    // bytes.
    unfinished.pop_back();
    CPeerBuffers peers;
    for (size_t sender = input.UpTo(large ? 20 : CPeerBuffers::kMaxPeers + 20); sender > 0; --sender) {
        // The leading 1 keeps the crowd apart from the all-zero address of the new sender below.
        // The number is spread over two bytes, so sender 300 gets {1, 1, 44}.
        peers.Append({.address = {1, static_cast<uint8_t>(sender >> 8), static_cast<uint8_t>(sender)}},
                     unfinished);
    }
    Require(peers.HeldBytes() <= CPeerBuffers::kMaxTotalBytes, "a crowd's memory is bounded");

    const Bytes frame = EncodeFrame({.body = input.Literal(kWireHeaderSize)});
    Bytes buffer(kUsualBuffer);
    Require(peers.Append({}, frame) && ToVector(peers.ExtractPacket(buffer)) == frame,
            "a crowd does not shut out a new sender");
}

}  // namespace
}  // namespace dvrlink::test

// The input picks its own scenario, and the crowd is the rare one. A broken rule shows through
// Require, not through the result.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace dvrlink::test;
    Input input(data, size);
    (input.HardlyEver() ? FuzzCrowd : input.OneOf({FuzzOneSender, FuzzFewSenders}))(input);
    return 0;
}

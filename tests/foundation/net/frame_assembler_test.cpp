#include "foundation/net/frame_assembler.h"

#include <gtest/gtest.h>

#include "simulator/wire_frame.h"

namespace dvrlink::test {
namespace {

using StartByte = CFrameAssembler::StartByte;

Bytes Extract(CFrameAssembler& assembler) {
    Bytes scratch(524288);
    return ToVector(assembler.ExtractPacket(scratch));
}

// As a socket does: into the reserved room, in as many pieces as it takes, until the area is full. Returns
// the bytes taken.
size_t ReceiveInPlace(CFrameAssembler& assembler, ByteView chunk, size_t wanted) {
    size_t taken = 0;
    for (MutableByteSpan room; taken < chunk.size() && !(room = assembler.Reserve(wanted)).empty();) {
        const size_t piece = CopyBytes(room, chunk.subspan(taken));
        assembler.Commit(room.first(piece));
        taken += piece;
    }
    return taken;
}

Bytes HeaderAnnouncing(uint32_t length) {
    return ByteWriter().U8(0xFF).PadTo(16).U32(length).Take();
}

TEST(FrameAssembler, FramesCutAtAnyByteComeOutWhole) {
    const Bytes first = EncodeFrame({.command = 1412, .body = PatternBytes(33)});
    const Bytes second = EncodeFrame({.command = 1006});
    const Bytes stream = Concat({first, second});
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        CFrameAssembler assembler(StartByte::Checked);
        std::vector<Bytes> frames;
        for (const Bytes& chunk : {ReadBytes(stream, 0, cut), ReadBytes(stream, cut)}) {
            ASSERT_TRUE(assembler.Append(chunk));
            for (Bytes frame; !(frame = Extract(assembler)).empty();) {
                frames.push_back(frame);
            }
        }
        EXPECT_EQ(frames, (std::vector{first, second})) << "cut at " << cut;
    }
}

TEST(FrameAssembler, AFullAreaRefusesAChunkUntilAFrameLeaves) {
    const Bytes frame = EncodeFrame({.body = PatternBytes(300000 - 20)});
    CFrameAssembler assembler(StartByte::Checked);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(assembler.Append(frame));
    }
    // Enough rounds for frames to lie across the end of the area.
    for (int round = 0; round < 8; ++round) {
        ASSERT_FALSE(assembler.Append(frame));
        ASSERT_EQ(Extract(assembler), frame);
        ASSERT_TRUE(assembler.Append(frame));
    }
}

TEST(FrameAssembler, ChunksReceivedInPlaceComeOutWholeWhileTheAreaFillsAndWraps) {
    const Bytes frame = EncodeFrame({.body = PatternBytes(300000 - 20)});
    constexpr int kFrames = 8;
    Bytes stream;
    for (int i = 0; i < kFrames; ++i) {
        stream = Concat({stream, frame});
    }
    for (const size_t wanted : {size_t{4093}, size_t{131072}}) {
        CFrameAssembler assembler(StartByte::Checked);
        ASSERT_TRUE(assembler.Append(ReadBytes(stream, 0, 1000)));
        size_t received = 1000;
        int frames = 0;
        while (frames < kFrames) {
            received += ReceiveInPlace(assembler, ReadBytes(stream, received), wanted);
            if (received < stream.size()) {
                ASSERT_EQ(assembler.Unread(), CFrameAssembler::kAreaSize);
                ASSERT_TRUE(assembler.Reserve(wanted).empty());
            }
            for (Bytes out; !(out = Extract(assembler)).empty(); ++frames) {
                ASSERT_EQ(out, frame) << "frame " << frames << ", wanted " << wanted;
            }
        }
        EXPECT_EQ(received, stream.size());
        EXPECT_EQ(assembler.Unread(), 0U);
    }
}

TEST(FrameAssembler, AChunkReceivedInPlaceOutlivesAReadOrClearMeanwhile) {
    const Bytes first = EncodeFrame({.command = 1412, .body = PatternBytes(33)});
    const Bytes second = EncodeFrame({.command = 1006, .body = PatternBytes(7)});
    for (const bool clear : {false, true}) {
        CFrameAssembler assembler(StartByte::Checked);
        ASSERT_TRUE(assembler.Append(first));
        const MutableByteSpan room = assembler.Reserve(32768);
        ASSERT_FALSE(room.empty());
        const size_t taken = CopyBytes(room, second);
        if (clear) {
            assembler.Clear();
        } else {
            ASSERT_EQ(Extract(assembler), first);
        }
        assembler.Commit(room.first(taken));
        ASSERT_TRUE(assembler.Append(ReadBytes(second, taken)));
        EXPECT_EQ(Extract(assembler), second) << (clear ? "cleared" : "read");
        EXPECT_EQ(assembler.Unread(), 0U);
    }
}

// A connection that is closed from its own callback may still be receiving when the next one appends.
TEST(FrameAssembler, AChunkReceivedInPlaceBeforeAClearDoesNotJoinTheBytesAfterIt) {
    const Bytes stale = EncodeFrame({.command = 1412, .body = PatternBytes(33)});
    for (const size_t freshBody : {size_t{2}, size_t{7000}}) {  // in the same area, or in a larger one
        const Bytes fresh = EncodeFrame({.command = 1006, .body = PatternBytes(freshBody)});
        CFrameAssembler assembler(StartByte::Checked);
        ASSERT_TRUE(assembler.Append(ReadBytes(stale, 0, 40)));
        const MutableByteSpan room = assembler.Reserve(32768);
        const size_t taken = CopyBytes(room, ReadBytes(stale, 40));
        assembler.Clear();
        ASSERT_TRUE(assembler.Append(fresh));
        assembler.Commit(room.first(taken));
        EXPECT_EQ(Extract(assembler), fresh) << freshBody;
        EXPECT_EQ(assembler.Unread(), 0U);
        ASSERT_TRUE(assembler.Append(stale));
        EXPECT_EQ(Extract(assembler), stale) << "the next clear does not drop a chunk";
    }
}

TEST(FrameAssembler, AHeaderThatCannotBeRightDiscardsWhatIsUnread) {
    const Bytes good = EncodeFrame({.command = 1006});
    Bytes wrongStart = good;
    wrongStart[0] = 0xFE;
    for (const Bytes& bad :
         {wrongStart, HeaderAnnouncing(524268), HeaderAnnouncing(0xFFFFFFEC), HeaderAnnouncing(0xFFFFFFFF)}) {
        CFrameAssembler assembler(StartByte::Checked);
        ASSERT_TRUE(assembler.Append(Concat({bad, good})));
        EXPECT_EQ(Extract(assembler), Bytes());
        EXPECT_EQ(assembler.Unread(), 0U);
        ASSERT_TRUE(assembler.Append(good));
        EXPECT_EQ(Extract(assembler), good);
    }

    CFrameAssembler lenient(StartByte::Unchecked);
    const Bytes largest = EncodeFrame({.body = PatternBytes(524267)});
    ASSERT_TRUE(lenient.Append(Concat({wrongStart, largest})));
    EXPECT_EQ(Extract(lenient), wrongStart);
    EXPECT_EQ(Extract(lenient), largest);
}

}  // namespace
}  // namespace dvrlink::test

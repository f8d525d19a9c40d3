#include "foundation/net/frame_assembler.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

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

// A delivery thread reads, and discards after a wrong header, while the socket's thread receives in place.
TEST(FrameAssembler, AChunkReceivedInPlaceOutlivesAReadOrADiscardMeanwhile) {
    const Bytes first = EncodeFrame({.command = 1412, .body = PatternBytes(33)});
    Bytes wrongStart = first;
    wrongStart[0] = 0xFE;
    const Bytes second = EncodeFrame({.command = 1006, .body = PatternBytes(7)});
    for (const bool discard : {false, true}) {
        CFrameAssembler assembler(StartByte::Checked);
        ASSERT_TRUE(assembler.Append(discard ? wrongStart : first));
        const MutableByteSpan room = assembler.Reserve(32768);
        ASSERT_FALSE(room.empty());
        const size_t taken = CopyBytes(room, second);
        ASSERT_EQ(Extract(assembler), discard ? Bytes() : first);
        assembler.Commit(room.first(taken));
        ASSERT_TRUE(assembler.Append(ReadBytes(second, taken)));
        EXPECT_EQ(Extract(assembler), second) << (discard ? "discarded" : "read");
        EXPECT_EQ(assembler.Unread(), 0U);
    }
}

// A connection that is closed from its own callback may still be receiving when the next one appends.
TEST(FrameAssembler, AChunkReceivedInPlaceBeforeAClearIsDropped) {
    const Bytes stale = EncodeFrame({.command = 1412, .body = PatternBytes(33)});
    // The next connection's first bytes come before the stale ones are committed, in an area as large or a
    // larger one, or only after that.
    for (const std::optional<size_t> freshBody :
         {std::optional<size_t>(2), std::optional<size_t>(7000), std::optional<size_t>()}) {
        const Bytes fresh = EncodeFrame({.command = 1006, .body = PatternBytes(freshBody.value_or(5))});
        CFrameAssembler assembler(StartByte::Checked);
        ASSERT_TRUE(assembler.Append(ReadBytes(stale, 0, 40)));
        const MutableByteSpan room = assembler.Reserve(32768);
        const size_t taken = CopyBytes(room, ReadBytes(stale, 40));
        assembler.Clear();
        if (freshBody) {
            ASSERT_TRUE(assembler.Append(fresh));
        }
        assembler.Commit(room.first(taken));
        if (!freshBody) {
            ASSERT_EQ(ReceiveInPlace(assembler, fresh, 32768), fresh.size());
        }
        EXPECT_EQ(Extract(assembler), fresh) << freshBody.value_or(0);
        EXPECT_EQ(assembler.Unread(), 0U);
        ASSERT_EQ(ReceiveInPlace(assembler, stale, 32768), stale.size());
        EXPECT_EQ(Extract(assembler), stale) << "the next commit keeps its chunk";
    }
}

// A delivery reads a peeked frame without the lock while the socket goes on receiving, and the area may
// grow or be cleared for the next connection meanwhile.
TEST(FrameAssembler, APeekedFrameStaysPutUntilItsRelease) {
    const Bytes peeked = EncodeFrame({.command = 1412, .body = PatternBytes(33)});
    const Bytes small = EncodeFrame({.command = 1006, .body = PatternBytes(7)});
    const Bytes large = EncodeFrame({.command = 1006, .body = PatternBytes(300000 - 20)});
    enum class Meanwhile { kNothing, kFill, kGrow, kClear };
    for (const Meanwhile meanwhile :
         {Meanwhile::kNothing, Meanwhile::kFill, Meanwhile::kGrow, Meanwhile::kClear}) {
        CFrameAssembler assembler(StartByte::Checked);
        ASSERT_TRUE(assembler.Append(peeked));
        Bytes scratch(524288);
        const CFrameAssembler::Peeked frame = assembler.PeekPacket(scratch);
        ASSERT_EQ(ToVector(frame.bytes), peeked);
        ASSERT_NE(frame.area, nullptr) << "one piece is not copied";
        std::vector<Bytes> after;
        size_t partial = 0;
        switch (meanwhile) {
        case Meanwhile::kNothing:
            break;
        case Meanwhile::kFill:  // into the room that the frame leaves, and no further
            while ((partial = ReceiveInPlace(assembler, large, 131072)) == large.size()) {
                after.push_back(large);
            }
            EXPECT_EQ(assembler.Unread(), CFrameAssembler::kAreaSize);
            break;
        case Meanwhile::kGrow:
            ASSERT_TRUE(assembler.Append(large));
            after = {large};
            break;
        case Meanwhile::kClear:  // the next connection's first frame would fit where the peeked one lies
            assembler.Clear();
            ASSERT_TRUE(assembler.Append(small));
            after = {small};
            break;
        }
        EXPECT_EQ(ToVector(frame.bytes), peeked) << static_cast<int>(meanwhile);
        assembler.Release(frame);
        for (const Bytes& expected : after) {
            ASSERT_EQ(Extract(assembler), expected) << static_cast<int>(meanwhile);
        }
        if (partial != 0) {
            ASSERT_EQ(ReceiveInPlace(assembler, ReadBytes(large, partial), 131072), large.size() - partial);
            ASSERT_EQ(Extract(assembler), large) << "the frame received in part";
        }
        EXPECT_EQ(Extract(assembler), Bytes()) << "a released frame is gone";
        EXPECT_EQ(assembler.Unread(), 0U);
    }
}

TEST(FrameAssembler, AFrameAcrossTheEndOfTheAreaIsPeekedAsACopy) {
    const Bytes frame = EncodeFrame({.body = PatternBytes(300000 - 20)});
    CFrameAssembler assembler(StartByte::Checked);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(assembler.Append(frame));
    }
    ASSERT_EQ(Extract(assembler), frame);
    ASSERT_TRUE(assembler.Append(frame));  // lies across the end of the 1 MB area
    Bytes scratch(524288);
    for (int i = 0; i < 2; ++i) {
        const CFrameAssembler::Peeked peeked = assembler.PeekPacket(scratch);
        ASSERT_EQ(ToVector(peeked.bytes), frame);
        assembler.Release(peeked);
    }
    const CFrameAssembler::Peeked across = assembler.PeekPacket(scratch);
    EXPECT_EQ(ToVector(across.bytes), frame);
    EXPECT_EQ(across.area, nullptr);
    EXPECT_EQ(assembler.Unread(), 0U) << "a copy is taken at once";
    assembler.Release(across);
    EXPECT_EQ(assembler.Unread(), 0U);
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

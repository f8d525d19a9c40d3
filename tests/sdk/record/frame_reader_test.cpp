/*
 * Checks how BuildFrameInfo turns a frame of the reader into the record that callbacks receive.
 * One test fills the frame with a pattern and follows every copied word to its new offset, the
 * other goes through the choice of the frame type.
 */
#include "sdk/record/frame_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/bytes.h"

namespace dvrlink::test {
namespace {

// The bundled reader leaves most of these words zero; a replacement need not.
TEST(FrameInfo, PutsEachWordOfTheReadersRecordInItsPlace) {
    const Bytes record = PatternBytes(sizeof(QuendleFrame));
    QuendleFrame frame;
    std::memcpy(&frame, record.data(), sizeof(frame));
    // The pattern leaves no meaningful kind, so it is set to 2, sound, which must give the 10 at
    // the start of the expected record.
    frame.kind = 2;

    const auto from = [&](size_t offset, size_t size) { return ReadBytes(record, offset, size); };
    const Bytes zero(4);
    // The result has 104 bytes. For example, the 8 bytes at 8 move to 24, and the half words at 68
    // and 72 close up to 76 and 78.
    EXPECT_EQ(RecordBytes(BuildFrameInfo(frame, FrameSource::LiveView)),
              Concat({Words({10, 0}), from(0, 8), from(16, 4), zero, from(8, 8), from(20, 4), from(36, 28),
                      zero, from(76, 4), from(64, 4), from(68, 2), from(72, 2), Bytes(24)}));
}

TEST(FrameInfo, FrameTypeFollowsKindCodecAndSource) {
    // Codec 9 with subKind 1 is the one row where the source matters: 0 live, but 6 in playback. A
    // kind of 3 or a subKind of 3 gives 0.
    const struct {
        uint32_t kind, subKind, codec, live, playback;
    } cases[] = {
        {1, 0, 2, 1, 1}, {1, 0, 4, 1, 1}, {1, 1, 2, 3, 3}, {1, 2, 4, 2, 2},   {1, 3, 2, 0, 0},
        {1, 0, 3, 6, 6}, {1, 1, 9, 0, 6}, {3, 0, 2, 0, 0}, {2, 0, 0, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const QuendleFrame frame{.kind = c.kind, .subKind = c.subKind, .codec = c.codec};
        EXPECT_EQ(BuildFrameInfo(frame, FrameSource::LiveView).frameType, c.live);
        EXPECT_EQ(BuildFrameInfo(frame, FrameSource::Playback).frameType, c.playback);
    }
}

}  // namespace
}  // namespace dvrlink::test

#include "quendle.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>

#include "simulator/media.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;

constexpr uint32_t kMaxPayload = 8 << 20;

struct Frame {
    uint32_t kind, subKind, codec, frameRate, width, height;
    Bytes payload;

    bool operator==(const Frame&) const = default;
};

Frame Copy(const QuendleFrame& frame) {
    const Bytes payload = ToBytes(frame.firstData, frame.firstLength);
    EXPECT_EQ(ToBytes(frame.secondData, frame.secondLength), payload);
    EXPECT_EQ(frame.recordingCodec, frame.codec);
    EXPECT_THAT(frame.words, testing::Each(0u));
    EXPECT_EQ(frame.extraWord, 0u);
    return {frame.kind, frame.subKind, frame.codec, frame.frameRate, frame.width, frame.height, payload};
}

std::vector<Frame> Cut(ByteView stream, size_t blockSize) {
    const std::unique_ptr<QuendleStream, void (*)(QuendleHandle)> reader(QuendleCreate(0, 0), QuendleDestroy);
    std::vector<Frame> frames;
    for (size_t offset = 0; offset < stream.size(); offset += blockSize) {
        const Bytes block = ReadBytes(stream, offset, std::min(blockSize, stream.size() - offset));
        EXPECT_EQ(QuendleInput(reader.get(), block.data(), static_cast<uint32_t>(block.size())), 0);
        while (const QuendleFrame* frame = QuendleNextFrame(reader.get())) {
            frames.push_back(Copy(*frame));
        }
    }
    return frames;
}

Bytes Header(uint8_t tag, uint32_t length) {
    return ByteWriter().U16(0).U8(1).U8(tag).U8(2).U8(25).U16(320).U16(240).U16(0).U32(length).Take();
}

TEST(Quendle, CutsTheSameFramesWhereverTheBlocksEnd) {
    const Bytes key = PatternBytes(3000, 1);
    const Bytes looksLikeAUnit = EncodeUnit({.payload = {1, 2, 3}});
    const Bytes stream = EncodeUnits({
        {MediaTag::kKeyFrame, MediaCodec::kH265, 30, 1920, 1080, key},
        {MediaTag::kStillPicture, MediaCodec::kOther, 0, 0, 0, looksLikeAUnit},
        {MediaTag::kPredicted, MediaCodec::kH264, 25, 320, 240, looksLikeAUnit},
        {MediaTag::kOtherPicture, MediaCodec::kOther, 1, 2, 3, {}},
        {MediaTag::kAudio, MediaCodec::kNone, 0, 0, 0, {0xD5}},
    });
    for (const size_t blockSize : {1, 2, 15, 16, 17, 1024, 100000}) {
        EXPECT_THAT(
            Cut(stream, blockSize),
            ElementsAre(Frame{1, 0, 4, 30, 1920, 1080, key}, Frame{1, 1, 2, 25, 320, 240, looksLikeAUnit},
                        Frame{1, 2, 3, 1, 2, 3, {}}, Frame{2, 0, 0, 0, 0, 0, {0xD5}}))
            << blockSize;
    }
}

TEST(Quendle, SkipsToTheNextHeader) {
    const Bytes unit = Concat({Header(0xFD, 1), Bytes{7}});
    const Bytes noHeaders[] = {
        {0},
        {0, 0, 1},
        Header(0xF1, 4),
        Header(0xFD, kMaxPayload + 1),
        Header(0xFD, 0xFFFFFFFF),
        Bytes(1000, 0),
    };
    for (const Bytes& noise : noHeaders) {
        for (const size_t blockSize : {1, 4096}) {
            EXPECT_EQ(Cut(Concat({noise, unit, noise, unit}), blockSize),
                      std::vector(2, Frame{1, 0, 2, 25, 320, 240, {7}}))
                << testing::PrintToString(noise);
        }
    }
}

// A reader that rescanned or moved what it holds for each block would never finish this.
TEST(Quendle, TakesTheLargestUnitInSmallBlocks) {
    const Bytes payload = PatternBytes(kMaxPayload);
    const std::vector<Frame> frames = Cut(Concat({Header(0xFD, kMaxPayload), payload}), 32);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].payload == payload);
}

TEST(Quendle, RefusesNullArguments) {
    const uint8_t byte = 0;
    EXPECT_NE(QuendleInput(nullptr, &byte, 1), 0);
    EXPECT_EQ(QuendleNextFrame(nullptr), nullptr);
    QuendleDestroy(nullptr);

    const QuendleHandle reader = QuendleCreate(0, 0);
    EXPECT_NE(QuendleInput(reader, nullptr, 1), 0);
    QuendleDestroy(reader);
}

}  // namespace
}  // namespace dvrlink::test

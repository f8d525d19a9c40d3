/*
 * Tests the two writers of recordings and the A-law decoder by reading their output back.
 * CFileConvert stores the stream unchanged and settles the file's name by the codec it finds,
 * while CAVIConver sorts media units into the chunks of an AVI file. Both are used in the order
 * Open, InputData, Close and report through WriteResult. An AVI that meets its size limit or a
 * full disk must still play up to that point, which is checked by its chunks and, where ffmpeg can
 * run, by its decoded pictures.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <numeric>

#include "sdk/record/avi_convert.h"
#include "sdk/record/ffmpeg.h"
#include "sdk/record/file_convert.h"
#include "sdk/record/g711.h"
#include "sdk/record/paths.h"
#include "simulator/clip.h"
#include "support/full_disk.h"
#include "support/path_kind.h"
#include "support/scoped_code_page.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;

/// The chunks of an AVI file by id, lists flattened. Throws when a size reaches beyond its list.
class AviChunks {
public:
    explicit AviChunks(const std::string& path) { Walk(ReadWholeFile(path)); }

    // An id that the file lacks gives an empty list, so tests can ask for a missing index with
    // empty().
    const std::vector<Bytes>& operator[](const std::string& id) { return chunks_[id]; }

private:
    void Walk(ByteView bytes) {
        for (size_t offset = 0; offset < bytes.size();) {
            // A chunk is a 4-byte id, a 32-bit size and then the data.
            const std::string id = ReadText(bytes, offset, 4);
            const Bytes data = ReadBytes(bytes, offset + 8, ReadU32(bytes, offset + 4));
            if (id == "RIFF" || id == "LIST") {
                // The data of a list starts with its own 4-byte type, which is skipped to reach
                // the chunks inside.
                Walk(ReadBytes(data, 4));
            } else {
                chunks_[id].push_back(data);
            }
            // Chunks start at even offsets, and the pad byte is not counted in the size: 3 bytes
            // of data take 8 + 3 + 1 = 12.
            offset += 8 + data.size() + data.size() % 2;
        }
    }

    std::map<std::string, std::vector<Bytes>> chunks_;
};

class Writers : public testing::Test {
protected:
    /// Feeds the clip unit by unit and returns the pictures that were taken before the first failure.
    static std::vector<Bytes> WriteClipUntilItFails(CAVIConver& writer) {
        std::vector<Bytes> pictures;
        bool failed = false;
        for (const MediaUnit& unit : ClipUnits(MediaCodec::kH264)) {
            const bool taken = writer.InputData(EncodeUnit(unit)) == WriteResult::Ok;
            EXPECT_FALSE(failed && taken) << "the file has a gap";
            // Stays set after the first refusal, so that any unit taken later is reported as a
            // gap.
            failed |= !taken;
            if (taken && unit.tag != MediaTag::kAudio) {
                pictures.push_back(unit.payload);
            }
        }
        // Without a failure the clip was too small to reach the limit, and the test would prove
        // nothing.
        EXPECT_TRUE(failed);
        return pictures;
    }

    static void ExpectPlayableStartOfClip(const std::string& avi, const std::vector<Bytes>& pictures) {
        ASSERT_FALSE(pictures.empty());
        EXPECT_TRUE(AviChunks(avi)["00dc"] == pictures);
        if (CanRunFfmpeg()) {
            // A 4:2:0 picture takes 3/2 bytes per pixel. The size covers just the pictures that
            // were written, which must match the start of the decoded clip.
            const size_t size = pictures.size() * kClipWidth * kClipHeight * 3 / 2;
            EXPECT_TRUE(DecodePictures(avi) ==
                        ReadBytes(DecodePictures(ClipVideoPath(MediaCodec::kH264)), 0, size));
        }
    }

    TempFolder folder_;
    // Neither of these folders exists yet, so Open has to make them. The member must stay below
    // folder_, from which it is initialised.
    const std::string avi_ = folder_.Path("new/folder/a.avi");
};

TEST_F(Writers, RawFileIsRenamedOnlyInItsOwnNameAndOnlyForH265) {
    // Codec 4 is H.265 and leads to the new name, codec 2 does not. Only the last "h264" of the
    // file's own name changes, so h264_h264.x becomes h264_h265.x, and the folder h264 keeps its
    // name.
    const struct {
        const char* name;
        uint8_t codec;
        size_t firstBlock;
        const char* result;
    } cases[] = {
        {"h264/a.h264", 4, 100, "h264/a.h265"}, {"h264/a.h264", 2, 100, "h264/a.h264"},
        {"h264/a.dat", 4, 100, "h264/a.dat"},   {"h264/h264_h264.x", 4, 100, "h264/h264_h265.x"},
        {"h264/a.h264", 4, 3, "h264/a.h265"},   {"h264/a.h264", 4, 0, "h264/a.h265"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const TempFolder folder;
        ASSERT_TRUE(MakeSurePathExists(folder.Path("h264")));
        Bytes stream(200, 4);
        stream[0] = 0;
        // The codec stands at offset 4. With a first block of 3 or 0 bytes it arrives only with
        // the second, and the file must still get the right name.
        stream[4] = c.codec;

        CFileConvert writer;
        ASSERT_TRUE(writer.Open(folder.Path(c.name)));
        EXPECT_EQ(writer.InputData(ReadBytes(stream, 0, c.firstBlock)), WriteResult::Ok);
        EXPECT_EQ(writer.InputData(ReadBytes(stream, c.firstBlock)), WriteResult::Ok);
        EXPECT_EQ(writer.Close(), WriteResult::Ok);
        EXPECT_EQ(writer.InputData(stream), WriteResult::NotOpen);
        // Exactly one file is left: it was renamed and not copied.
        ASSERT_THAT(folder.Files(), ElementsAre(c.result));
        EXPECT_EQ(ReadWholeFile(folder.Path(c.result)), stream);
    }
}

TEST_F(Writers, RawFileFindsTheCodecInItsNameByCharacterInGbk) {
    const ScopedCodePage codePage(ScopedCodePage::Gbk);
    if (!codePage.IsActive()) {
        GTEST_SKIP() << ScopedCodePage::kUnavailable;
    }
    // 81 68 is one character, whose second byte is an "h".
    const std::pair<std::string, std::string> cases[] = {{"a.\x81h264", "a.\x81h264"},
                                                         {"\x81h264.h264", "\x81h264.h265"}};
    const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
    for (const auto& [name, result] : cases) {
        const TempFolder folder;
        CFileConvert writer;
        ASSERT_TRUE(writer.Open(folder.Path() + separator + name));
        // Every byte is 4, the codec byte included, so the stream counts as H.265.
        EXPECT_EQ(writer.InputData(Bytes(100, 4)), WriteResult::Ok);
        EXPECT_EQ(writer.Close(), WriteResult::Ok);
        EXPECT_EQ(folder.Files().size(), 1U);
        EXPECT_EQ(KindOfPath(folder.Path() + separator + result), PathKind::File) << result;
    }
}

TEST_F(Writers, RawFileIsFlushedAtEveryFortiethWrite) {
    CFileConvert writer;
    ASSERT_TRUE(writer.Open(folder_.Path("a")));
    for (int i = 0; i < 80; ++i) {
        ASSERT_EQ(writer.InputData(Bytes{1}), WriteResult::Ok);
    }
    // The writer is still open here. Eighty single bytes could wait in a buffer, and all of them
    // are in the file only because write 80, the second multiple of 40, flushed it.
    EXPECT_EQ(ReadWholeFile(folder_.Path("a")).size(), 80u);
}

TEST_F(Writers, AviStartsAtTheFirstKeyFrameAndIndexesEveryChunk) {
    const auto picture = [](MediaTag tag, Bytes payload) {
        return MediaUnit{tag, MediaCodec::kH265, 12, 640, 480, std::move(payload)};
    };
    constexpr size_t kLongAudio = 200'000;
    CAVIConver writer;
    ASSERT_TRUE(writer.Open(avi_));
    // Three units must leave no trace: the predicted picture and the sound before the key frame,
    // and the kOtherPicture after it.
    EXPECT_EQ(writer.InputData(EncodeUnits(
                  {picture(MediaTag::kPredicted, {9}), AudioUnit({9}),
                   picture(MediaTag::kKeyFrame, {1, 2, 3}), AudioUnit(Bytes(kLongAudio, 0xD5)),
                   picture(MediaTag::kOtherPicture, {9}), picture(MediaTag::kPredicted, {4, 5})})),
              WriteResult::Ok);
    EXPECT_EQ(writer.Close(), WriteResult::Ok);

    AviChunks chunks(avi_);
    EXPECT_THAT(chunks["00dc"], ElementsAre(Bytes{1, 2, 3}, Bytes{4, 5}));
    // Each A-law byte becomes a 16-bit sample, so 200,000 bytes grow to 400,000.
    EXPECT_THAT(chunks["01wb"], ElementsAre(testing::SizeIs(2 * kLongAudio)));
    // An entry holds id, flags, offset and size, with 0x10 marking the key frame. Offsets count
    // from the list type, so the first chunk is at 4. It takes 8 + 3 bytes and one of padding,
    // which puts the sound at 16, and the next picture follows at 16 + 8 + 400,000 = 400,024.
    EXPECT_THAT(chunks["idx1"], ElementsAre(Concat({ToBytes("00dc"), Words({0x10, 4, 3}),  //
                                                    ToBytes("01wb"), Words({0, 16, 2 * kLongAudio}),
                                                    ToBytes("00dc"), Words({0, 24 + 2 * kLongAudio, 2})})));
    // A frame lasts 1,000,000 / 12 = 83,333 microseconds, rounded down. The file has 2 frames and
    // 2 streams, and 0x10 says that it has an index.
    EXPECT_THAT(chunks["avih"], ElementsAre(Words({83333, 0, 0, 0x10, 2, 0, 2, 0, 640, 480, 0, 0, 0, 0})));
    // The suggested buffer for a picture is 640 x 480 x 3 = 921,600 bytes. The length of the sound
    // is in samples, so it is 200,000 and not the number of bytes.
    EXPECT_THAT(
        chunks["strh"],
        ElementsAre(
            Concat({ToBytes("vidshev1"),
                    Words({0, 0, 0, 1, 12, 0, 2, 921600, 0xFFFFFFFF, 0, 0, 640 | 480 << 16})}),
            Concat({ToBytes("auds.pcm"), Words({0, 0, 0, 1, 8000, 0, kLongAudio, 1024, 0, 2, 0, 0})})));
    EXPECT_THAT(chunks["strf"],
                ElementsAre(ByteWriter()
                                .U32(40)
                                .U32(640)
                                .U32(480)
                                .U16(1)
                                .U16(24)
                                .Text("hev1", 4)
                                .U32(921600)
                                .PadTo(40)
                                .Take(),
                            ByteWriter().U16(1).U16(1).U32(8000).U32(16000).U16(2).U16(16).U16(0).Take()));
}

TEST_F(Writers, AviTakesAStreamWithoutFrameRateOrSound) {
    CAVIConver writer;
    ASSERT_TRUE(writer.Open(avi_));
    // The unit names no tag or codec, and its defaults must pass as a key frame of H.264.
    EXPECT_EQ(writer.InputData(EncodeUnit({.framesPerSecond = 0, .payload = {1}})), WriteResult::Ok);
    EXPECT_EQ(writer.Close(), WriteResult::Ok);

    AviChunks chunks(avi_);
    // Without sound there is only the video's stream header.
    ASSERT_EQ(chunks["strh"].size(), 1u);
    EXPECT_EQ(ReadText(chunks["strh"][0], 0, 8), "vidsH264");
    // The rate is the word at offset 24, and a stream that gives 0 is written with 25 frames per
    // second.
    EXPECT_EQ(ReadU32(chunks["strh"][0], 24), 25u);
}

TEST_F(Writers, AviAtItsSizeLimitFailsAndStaysPlayable) {
    constexpr uint32_t kLimit = 40'000;
    CAVIConver writer(kLimit);
    ASSERT_TRUE(writer.Open(avi_));
    const std::vector<Bytes> pictures = WriteClipUntilItFails(writer);
    // Reaching the limit is not an error for Close: the index must still fit, and the finished
    // file with its index stays within the limit.
    EXPECT_EQ(writer.Close(), WriteResult::Ok);

    EXPECT_LE(ReadWholeFile(avi_).size(), kLimit);
    EXPECT_EQ(AviChunks(avi_)["idx1"].size(), 1u);
    ExpectPlayableStartOfClip(avi_, pictures);
}

TEST_F(Writers, AviOnAFullDiskFailsAndStaysPlayable) {
    if (!SmallDisk::IsAvailable()) {
        GTEST_SKIP() << "needs the small disk of scripts/with-wine";
    }
    // With and without room for the index in place of the chunk that failed.
    for (const uint64_t room : {20'000, 30'000, 40'000, 50'000}) {
        const SmallDisk disk;
        const std::string avi = disk.Path("a.avi");
        std::vector<Bytes> pictures;
        {
            // Lives in this block together with the writer and is destroyed after it, so both are
            // gone before the file is judged.
            const FullDisk full(disk, room);
            CAVIConver writer;
            ASSERT_TRUE(writer.Open(avi));
            pictures = WriteClipUntilItFails(writer);
            const WriteResult closed = writer.Close();
            // Close may fail only when the index found no room. The file then lacks idx1, but it
            // must play all the same.
            EXPECT_EQ(closed, AviChunks(avi)["idx1"].empty() ? WriteResult::Failed : WriteResult::Ok);
        }
        ExpectPlayableStartOfClip(avi, pictures);
    }
}

TEST_F(Writers, EveryALawCodeExpandsAsTheStandardSays) {
    // These are the smallest and the largest magnitudes, each with both signs. Negative samples
    // are written as two's complement, so -8 is 0x10000 - 8 = 0xFFF8.
    EXPECT_EQ(G711ALawDecode(Bytes{0xD5, 0x55, 0xAA, 0x2A}),
              ByteWriter().U16(8).U16(0x10000 - 8).U16(32256).U16(0x10000 - 32256).Take());
    if (CanRunFfmpeg()) {
        Bytes codes(256);
        std::iota(codes.begin(), codes.end(), uint8_t{0});
        WriteWholeFile(folder_.Path("all.alaw"), codes);
        EXPECT_EQ(G711ALawDecode(codes), DecodeSamples(folder_.Path("all.alaw")));
    }
}

}  // namespace
}  // namespace dvrlink::test

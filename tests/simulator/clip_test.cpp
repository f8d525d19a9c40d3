/*
 * Splits the units of each codec's clip back into a video and an audio stream and compares both
 * with the source files, so that a lost, doubled or misplaced byte shows.
 */
#include "simulator/clip.h"

#include <gmock/gmock.h>

#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

TEST(ClipTest, UnitsAreTheSourceFilesCutIntoPictures) {
    for (const MediaCodec codec : {MediaCodec::kH264, MediaCodec::kH265}) {
        ByteWriter video;
        ByteWriter audio;
        std::vector<size_t> keyFrames;
        const std::vector<MediaUnit> units = ClipUnits(codec);
        for (size_t index = 0; index < units.size(); ++index) {
            (units[index].tag == MediaTag::kAudio ? audio : video).Raw(units[index].payload);
            if (units[index].tag == MediaTag::kKeyFrame) {
                keyFrames.push_back(index);
            }
        }
        // Two seconds of 25 pictures, each with its audio unit, make 100.
        EXPECT_EQ(units.size(), 100U);
        // The second key frame is picture 25, which has index 50 because audio units lie between
        // the pictures.
        EXPECT_THAT(keyFrames, testing::ElementsAre(0, 50));
        EXPECT_EQ(video.Take(), ReadWholeFile(ClipVideoPath(codec)));
        EXPECT_EQ(audio.Take(), ReadWholeFile(ClipAudioPath()));
    }
}

}  // namespace
}  // namespace dvrlink::test

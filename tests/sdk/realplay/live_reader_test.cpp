#include <gmock/gmock.h>

#include "quendle/stand_in_reader.h"
#include "sdk/stream_fixture.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;

int32_t CollectFrame(DvrHandle, const FrameInfo* frame, void* user) {
    static_cast<Collector<Bytes>*>(user)->Add(ToBytes(frame->firstData, frame->firstLength));
    return 0;
}

TEST(LiveViewReader, TakesTheFramesWhateverTheReaderAnswers) {
    for (const int32_t answer : {0, 1, -1}) {
        SCOPED_TRACE(answer);
        const ScopedStandIn reader({.inputAnswer = answer});
        Collector<Bytes> frames;
        Session session;
        const DvrHandle play = OpenView(session.login);
        ASSERT_TRUE(NET_SDK_SetRealDataCallBack_EX(play, CollectFrame, &frames));
        for (uint8_t fill = 1; fill <= 3; ++fill) {
            session.device.LiveLink(0)->Send({.command = 1412, .body = Bytes(10, fill)});
        }
        EXPECT_THAT(frames.WaitFor(3), ElementsAre(Bytes(10, 1), Bytes(10, 2), Bytes(10, 3)));
        EXPECT_TRUE(NET_SDK_DelRealDataCallBack_EX(play, CollectFrame, &frames));
    }
}

}  // namespace
}  // namespace dvrlink::test

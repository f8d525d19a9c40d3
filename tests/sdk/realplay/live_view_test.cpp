/*
 * Tests a live view from open to logout: the exact request bytes, the delivery of the stream to
 * raw and frame callbacks, and who keeps the view open. The bind 1413 goes out on the view's own
 * connection, which then carries the video as command 1412, while command 1410 steers the stream
 * over the command connection. Opens of the same camera share one view and one handle. A stop
 * closes it only when no other open and no callback holds it, whereas a logout closes it
 * regardless, so the tests count the requests that reach the device.
 */
#include <gmock/gmock.h>

#include "sdk/stream_fixture.h"
#include "simulator/media.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;

void SendVideo(const Session& session, Bytes block, uint8_t camera = 0) {
    // The camera both picks the connection and goes into the frame's header.
    session.device.LiveLink(camera)->Send({.camera = camera, .command = 1412, .body = std::move(block)});
}

/// A callback's user pointer: it writes its name and the size of each block or frame into a shared log.
struct Listener {
    static int32_t OnBlock(DvrHandle, uint32_t, const uint8_t*, uint32_t length, void* user) {
        return static_cast<Listener*>(user)->Note(length);
    }
    static int32_t OnFrame(DvrHandle, const FrameInfo* frame, void* user) {
        return static_cast<Listener*>(user)->Note(frame->firstLength);
    }
    int32_t Note(uint32_t length) {
        log.Add(name + std::to_string(length));
        return -1;  // must be ignored
    }

    // Held by reference, so that one log shows the order of calls across listeners. Listener "a"
    // given 10 bytes adds "a10".
    Collector<std::string>& log;
    std::string name;
};

TEST(LiveView, SendsItsRequestsByteForByte) {
    Session session;
    const DvrHandle play = OpenView(session.login, {3, 1, 5, 0xAABBCCDD});
    // Both commands carry the same five words, the operation and then the four values given to
    // OpenView, so only command, id and operation vary.
    const auto request = [](uint16_t command, uint32_t id, uint32_t operation) {
        return RequestBytes(command, id, 3, Words({operation, 3, 1, 5, 0xAABBCCDD}));
    };
    ASSERT_GT(play, 5000U);
    NET_SDK_PTZControl(session.login, 0, 0, 0, 0, 0, 0);  // so that a fresh request id is not 0
    EXPECT_EQ(NET_SDK_PauseRealPlay(play, 2), 1);
    EXPECT_EQ(NET_SDK_PauseRealPlay(play, 0), 1);
    EXPECT_EQ(NET_SDK_StopRealPlay(play), 1);

    const Request bind = session.device.WaitFor(1413);
    EXPECT_EQ(bind.raw, request(1413, 0, 2));
    EXPECT_NE(bind.link, session.device.CommandLink());
    size_t index = 0;
    // The start sends operation 0, a pause 3, a resume 4 and a stop 1; the bind above uses 2. The
    // pause value 2 passed above is sent as 3, just as a 1 would be.
    for (const uint32_t operation : {0, 3, 4, 1}) {
        const Request control = session.device.WaitFor(1410, index++);
        // The start is the first request, but the id 0 is kept for the requests that steer the stream.
        EXPECT_EQ(control.raw, request(1410, operation == 0 ? 1 : 0, operation));
        EXPECT_EQ(control.link, session.device.CommandLink());
    }
    EXPECT_TRUE(bind.link->WaitClosed());

    ASSERT_NE(OpenView(session.login, {3, 1, 5, 0xAABBCCDD}), 0U);
    EXPECT_EQ(session.device.WaitFor(1413, 1).raw, request(1413, 0, 2));
    // The first start took id 1 and the PTZ request 2, so this start gets 3: pause, resume and
    // stop used none up. Its index is 4 because four requests of 1410 came before it.
    EXPECT_EQ(session.device.WaitFor(1410, 4).raw, request(1410, 3, 0));
}

TEST(LiveView, EachViewGetsItsOwnStreamWholeWithItsHandle) {
    struct Sink {
        DvrHandle play = 0;
        Collector<uint8_t> bytes;
    };
    const RealDataCallBack onBlock = [](DvrHandle play, uint32_t type, const uint8_t* data, uint32_t length,
                                        void* user) {
        auto& sink = *static_cast<Sink*>(user);
        // The handle must be stored in the sink before any video flows, or this comparison would
        // see 0.
        EXPECT_EQ(play, sink.play);
        EXPECT_EQ(type, 0U);
        return CollectStream(play, type, data, length, &sink.bytes);
    };
    constexpr size_t kBlock = 100000;
    constexpr size_t kTotal = 30 * kBlock;
    std::array<Sink, 3> sinks;
    Session session;
    for (uint8_t camera = 0; camera < sinks.size(); ++camera) {
        sinks[camera].play = OpenView(session.login, {camera});
        ASSERT_TRUE(NET_SDK_SetRealDataCallBack(sinks[camera].play, onBlock, &sinks[camera]));
    }
    // All cameras send at once, each its own pattern of 3,000,000 bytes, so a byte that strays
    // into another stream breaks the comparison below. The threads join when this vector is
    // destroyed, which happens before the session and the sinks go because it is declared after
    // them.
    std::vector<std::jthread> senders;
    for (uint8_t camera = 0; camera < sinks.size(); ++camera) {
        senders.emplace_back([&session, camera] {
            const Bytes stream = PatternBytes(kTotal, camera);
            for (size_t offset = 0; offset < kTotal; offset += kBlock) {
                SendVideo(session, ReadBytes(stream, offset, kBlock), camera);
            }
        });
    }
    for (uint8_t camera = 0; camera < sinks.size(); ++camera) {
        EXPECT_TRUE(sinks[camera].bytes.WaitFor(kTotal) == PatternBytes(kTotal, camera));
    }
}

TEST(LiveView, DescribesEachFrame) {
    const RealDataCallBackEx onFrame = [](DvrHandle, const FrameInfo* frame, void* user) {
        Bytes record = RecordBytes(*frame);
        // Bytes 8 to 15 and 24 to 31 hold the two data pointers, which differ from run to run.
        // They are zeroed, and the data they point to is appended instead.
        WriteBytes(record, 8, Bytes(8));
        WriteBytes(record, 24, Bytes(8));
        static_cast<Collector<Bytes>*>(user)->Add(Concat(
            {record, {frame->firstData, frame->firstLength}, {frame->secondData, frame->secondLength}}));
        return 0;
    };
    // With H.264 or H.265 the type follows the picture's tag: 1, 3 or 2. A key frame of another
    // codec gives 6, one without a codec 0, and sound 10.
    const struct {
        MediaUnit unit;
        uint32_t frameType;
    } cases[] = {
        {{MediaTag::kKeyFrame, MediaCodec::kH264, 25, 1920, 1080, PatternBytes(3000, 1)}, 1},
        {{MediaTag::kPredicted, MediaCodec::kH265, 30, 640, 360, PatternBytes(20, 2)}, 3},
        {{MediaTag::kOtherPicture, MediaCodec::kH264, 12, 352, 288, PatternBytes(700, 3)}, 2},
        {{MediaTag::kKeyFrame, MediaCodec::kOther, 5, 176, 144, PatternBytes(9, 4)}, 6},
        {{MediaTag::kKeyFrame, MediaCodec::kNone, 5, 176, 144, PatternBytes(9, 5)}, 0},
        {{MediaTag::kAudio, MediaCodec::kNone, 0, 0, 0, PatternBytes(320, 6)}, 10},
    };
    Bytes stream;
    std::vector<Bytes> expected;
    for (const auto& [unit, frameType] : cases) {
        stream = Concat({stream, EncodeUnit(unit)});
        const auto length = static_cast<uint32_t>(unit.payload.size());
        ByteWriter record;
        // The expected record has 104 bytes: the type at 0, the length at 16 and again at 32, the
        // frame rate at 72, and width and height at 76 and 78. The payload follows twice, since
        // first and second data both give the whole of it.
        record.U32(frameType).PadTo(16).U32(length).PadTo(32).U32(length).PadTo(72).U32(unit.framesPerSecond);
        expected.push_back(
            record.U16(unit.width).U16(unit.height).PadTo(104).Raw(unit.payload).Raw(unit.payload).Take());
    }

    Collector<Bytes> frames;
    Session session;
    ASSERT_TRUE(NET_SDK_SetRealDataCallBack_EX(OpenView(session.login), onFrame, &frames));
    // Blocks of 1007 bytes ignore the bounds of the units: the 3000-byte key frame is spread over
    // several, and a later block can hold the end of one unit and the start of the next.
    for (size_t offset = 0; offset < stream.size(); offset += 1007) {
        SendVideo(session, ReadBytes(stream, offset, std::min<size_t>(1007, stream.size() - offset)));
    }
    EXPECT_EQ(frames.WaitFor(expected.size()), expected);
}

TEST(LiveView, CallsRawCallbacksThenFrameCallbacksAndRemovesTheFirstMatch) {
    Collector<std::string> log;
    Listener a{log, "a"};
    Listener b{log, "b"};
    Listener x{log, "x"};
    Listener y{log, "y"};
    Session session;
    const DvrHandle play = OpenView(session.login);
    NET_SDK_SetRealDataCallBack_EX(play, Listener::OnFrame, &x);
    NET_SDK_SetRealDataCallBack(play, Listener::OnBlock, &a);
    // A null callback is accepted and has to be passed over when a block arrives.
    NET_SDK_SetRealDataCallBack(play, nullptr, nullptr);
    NET_SDK_SetRealDataCallBack_EX(play, Listener::OnFrame, &y);
    NET_SDK_SetRealDataCallBack(play, Listener::OnBlock, &b);

    const Bytes twoFrames = EncodeUnits({AudioUnit(Bytes(1)), AudioUnit(Bytes(2))});
    // The two units take 35 bytes. The first 10 complete no frame, so only a and b hear of them.
    // The other 25 complete both frames, and x and y are called after the raw callbacks although x
    // was set first.
    SendVideo(session, ReadBytes(twoFrames, 0, 10));
    SendVideo(session, ReadBytes(twoFrames, 10));
    EXPECT_THAT(log.WaitFor(8), ElementsAre("a10", "b10", "a25", "b25", "x1", "y1", "x2", "y2"));

    log.Clear();
    EXPECT_TRUE(NET_SDK_DelRealDataCallBack(play, CollectStream, nullptr));  // not set
    EXPECT_TRUE(
        NET_SDK_DelRealDataCallBack(play, Listener::OnBlock, &b));  // takes a: the user is not compared
    // Frame callbacks, unlike raw ones, are matched by their user pointer as well. That is why &a
    // finds none here, and why &y below removes y and leaves x, which was set earlier with the
    // same function.
    EXPECT_TRUE(NET_SDK_DelRealDataCallBack_EX(play, Listener::OnFrame, &a));  // matches nothing
    EXPECT_TRUE(NET_SDK_DelRealDataCallBack_EX(play, Listener::OnFrame, &y));
    SendVideo(session, twoFrames);
    EXPECT_THAT(log.WaitFor(3), ElementsAre("b35", "x1", "x2"));
}

TEST(LiveView, IsSharedUntilItsLastStop) {
    Session session;
    const DvrHandle play = OpenView(session.login, {1, 0, 0, 0});
    // The third and fourth values differ from the first open, yet the view is shared and keeps the
    // values it was opened with.
    EXPECT_EQ(OpenView(session.login, {1, 0, 7, 7}), play);
    // Views are shared within one login only: the same camera through a second login is bound
    // again, which makes two binds.
    const DvrHandle ofOtherLogin = OpenView(LogIn(session.device), {1, 0, 0, 0});
    EXPECT_THAT(ofOtherLogin, testing::AllOf(testing::Ne(play), testing::Ne(0U)));
    EXPECT_EQ(session.device.Count(1413), 2U);
    session.device.ClearRequests();

    // The view was opened twice, so this stop gives up one share and sends nothing. Request 0 is
    // therefore the pause, and only the second stop sends operation 1. After that the handle is
    // gone and a third stop gives -10003.
    EXPECT_TRUE(NET_SDK_StopRealPlay(play));
    EXPECT_TRUE(NET_SDK_PauseRealPlay(play, 1));
    EXPECT_TRUE(NET_SDK_StopRealPlay(play));
    EXPECT_EQ(session.device.WaitFor(1410, 0).Word(0), 3U);
    EXPECT_EQ(session.device.WaitFor(1410, 1).Word(0), 1U);
    EXPECT_EQ(ErrorOf(NET_SDK_StopRealPlay(play)), -10003);
    EXPECT_TRUE(NET_SDK_PauseRealPlay(ofOtherLogin, 1));
}

TEST(LiveView, OutlivesItsStopWhileACallbackIsSet) {
    Collector<uint8_t> bytes;
    Session session;
    const DvrHandle play = OpenView(session.login);
    NET_SDK_SetRealDataCallBack(play, CollectStream, &bytes);
    // Even a null callback counts as set and holds the view until it is removed.
    NET_SDK_SetRealDataCallBack_EX(play, nullptr, nullptr);
    EXPECT_TRUE(NET_SDK_StopRealPlay(play));
    // One more stop than there were opens, but it still succeeds because the callbacks keep the
    // handle alive.
    EXPECT_TRUE(NET_SDK_StopRealPlay(play));
    SendVideo(session, {1, 2, 3});
    EXPECT_THAT(bytes.WaitFor(3), ElementsAre(1, 2, 3));

    EXPECT_TRUE(NET_SDK_DelRealDataCallBack(play, CollectStream, &bytes));
    // The null frame callback still holds the view here. Removing it on the next line does not
    // close the view either: that takes a stop with no callback left.
    EXPECT_TRUE(NET_SDK_StopRealPlay(play));
    EXPECT_TRUE(NET_SDK_DelRealDataCallBack_EX(play, nullptr, nullptr));

    // The surplus stops are not charged to those who open it next.
    EXPECT_EQ(OpenView(session.login), play);
    // Three stops have met one open so far. If the count could fall below zero, it would stand at
    // 1 - 3 + 2 = 0 after these two opens, and the first stop below would already close the view.
    EXPECT_EQ(OpenView(session.login), play);
    EXPECT_TRUE(NET_SDK_StopRealPlay(play));
    EXPECT_TRUE(NET_SDK_StopRealPlay(play));
    EXPECT_TRUE(session.device.LiveLink(0)->WaitClosed());
    // A single bind in the whole test shows that the view stayed open throughout and was not bound
    // anew.
    EXPECT_EQ(session.device.Count(1413), 1U);
}

TEST(LiveView, LogoutClosesTheViewsOfThatDeviceOnly) {
    Collector<uint8_t> bytes;
    SimulatedDevice other;
    Session session;
    const DvrHandle survivor = OpenView(LogIn(other));
    const DvrHandle shared = OpenView(session.login, {0});
    // One view is held by two opens and the other by a callback. Either would survive a single
    // stop, but not the logout.
    OpenView(session.login, {0});
    const DvrHandle watched = OpenView(session.login, {1});
    NET_SDK_SetRealDataCallBack(watched, CollectStream, &bytes);

    ASSERT_TRUE(NET_SDK_Logout(session.login));
    EXPECT_TRUE(Eventually([&] { return session.device.OpenConnections() == 0; }));
    // Requests 0 and 1 are the starts of the two views, as the second open of camera 0 sent none.
    // Requests 2 and 3 are their stops, which may come in either order.
    EXPECT_THAT(
        (std::array{session.device.WaitFor(1410, 2).Payload(), session.device.WaitFor(1410, 3).Payload()}),
        testing::UnorderedElementsAre(Words({1, 0, 0, 0, 0}), Words({1, 1, 0, 0, 0})));
    EXPECT_EQ(ErrorOf(NET_SDK_StopRealPlay(shared)), -10003);
    EXPECT_EQ(ErrorOf(NET_SDK_StopRealPlay(watched)), -10003);

    // The same collector served the watched view, which is closed by now, so the 9 can only come
    // from the other device.
    NET_SDK_SetRealDataCallBack(survivor, CollectStream, &bytes);
    other.LiveLink(0)->Send({.command = 1412, .body = {9}});
    EXPECT_THAT(bytes.WaitFor(1), ElementsAre(9));
}

}  // namespace
}  // namespace dvrlink::test

#include <atomic>

#include "sdk/playback/recording_host.h"
#include "simulator/clip.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;
using Frame = RecordingHost::Frame;

constexpr uint16_t kData = 1422;

class Playback : public testing::Test {
protected:
    DvrHandle Play(const Recording& recording) {
        const RecordFileInfo info = InfoOf(recording);
        return NET_SDK_PlayBackByName(session_.login, &info, RecordingHost::OnProgress, RecordingHost::OnData,
                                      &host_);
    }

    DvrHandle PlayFrames(const Recording& recording, ProgressCallBack onEnd = nullptr) {
        const RecordFileInfo info = InfoOf(recording);
        return NET_SDK_PlayBackByName_Ex(session_.login, &info, onEnd, RecordingHost::OnFrame, &host_);
    }

    void Send(Bytes block) {
        device_.PlaybackLink()->Send({.camera = 1, .command = kData, .body = std::move(block)});
    }
    void SendEnd() { device_.PlaybackLink()->Send({.camera = 1, .endFlag = 1, .command = kData}); }

    /// Starts a playback that the host holds back, of a device that takes no notice of a pause, and returns
    /// once the stream has outgrown the buffer.
    DvrHandle Overflow(const Recording& recording) {
        host_.answer = [this](DvrHandle) { return taking_ ? 1 : 0; };
        device_.Answer(kControl, {});
        const DvrHandle handle = Play(recording);
        const ByteView stream = recording.data;
        for (size_t offset = 0; offset < stream.size(); offset += kBlock) {
            Send(ReadBytes(stream, offset, kBlock));
        }
        device_.WaitFor(IsOperation(14));
        return handle;
    }

    static constexpr size_t kBlock = 32768;
    static constexpr size_t kBeyondTheBuffer = 10 * kMegabyte + 8 * kBlock;

    const Recording unserved_ = Minute(0, {});
    std::atomic<bool> taking_ = false;
    RecordingHost host_;
    RecordingHost other_;
    Session session_;
    SimulatedDevice& device_ = session_.device;
};

TEST_F(Playback, ByNameDeliversTheFileAndThenItsEnd) {
    const Recording recording = Minute(0, PatternBytes(100 * 1024));
    device_.AddRecording(recording);
    const DvrHandle handle = Play(recording);
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_TRUE(host_.data.Items() == recording.data);

    EXPECT_TRUE(NET_SDK_StopPlayBack(handle));
    EXPECT_THAT(host_.progress.Items(), ElementsAre(ProgressCall{handle, 100, kFinished}));
    EXPECT_EQ(device_.WaitFor(1424).Payload(), StreamRequest(7, recording));
    EXPECT_EQ(device_.WaitFor(kControl, 0).Payload(), StreamRequest(0, recording));
    EXPECT_EQ(device_.WaitFor(kControl, 1).Payload(), StreamRequest(1, recording));
    EXPECT_EQ(ErrorOf(NET_SDK_StopPlayBack(handle)), -10003);
}

TEST_F(Playback, ByTimeNamesTheRangeAndCannotSeek) {
    device_.AddRecording(Minute(0, {1, 2}));
    device_.AddRecording(Minute(1, {3}));
    FileSearchCond range = RestOfTheDay();
    range.recordType = 5;
    const DvrHandle handle = NET_SDK_PlayBackByTime(session_.login, &range, RecordingHost::OnData, &host_,
                                                    RecordingHost::OnProgress, &other_);

    EXPECT_THAT(other_.progress.WaitFor(1), ElementsAre(ProgressCall{handle, 0, kFinished}));
    EXPECT_EQ(host_.data.Items(), (Bytes{1, 2, 3}));
    const Recording asked{
        .name = "01_2024-05-06 07:08:09", .start = kMorning, .end = MakeTime(2024, 5, 6, 23, 59, 58)};
    EXPECT_EQ(device_.WaitFor(1424).Payload(), StreamRequest(7, asked, 1, 5));
    EXPECT_EQ(device_.WaitFor(kControl).Payload(), StreamRequest(0, asked, 1, 5));
    EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 2, 10)), -11001);
    EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 5, 10)), -11001);
}

TEST_F(Playback, FramesAreOfferedUntilTakenAndTheEndByNameHasNoUser) {
    const Recording recording = Minute(0, ClipStream(MediaCodec::kH265));
    device_.AddRecording(recording);
    std::vector<Frame> expected;
    for (const MediaUnit& unit : ClipUnits(MediaCodec::kH265)) {
        expected.push_back({unit.tag == MediaTag::kAudio      ? 10U
                            : unit.tag == MediaTag::kKeyFrame ? 1U
                                                              : 3U,
                            unit.payload});
    }
    host_.answer = [calls = 0](DvrHandle) mutable { return ++calls % 10 == 0 ? 0 : 1; };

    static Collector<void*> endUsers;
    endUsers.Clear();
    const DvrHandle handle =
        PlayFrames(recording, [](DvrHandle, uint32_t, uint32_t, void* user) { endUsers.Add(user); });
    EXPECT_THAT(endUsers.WaitFor(1), ElementsAre(nullptr));
    EXPECT_TRUE(host_.frames.Items() == expected);
    NET_SDK_StopPlayBack(handle);

    const FileSearchCond range = RestOfTheDay();
    host_.frames.Clear();
    NET_SDK_PlayBackByTime_Ex(session_.login, &range, RecordingHost::OnFrame, &host_,
                              RecordingHost::OnProgress, &other_);
    ASSERT_TRUE(other_.AwaitEnd());
    EXPECT_TRUE(host_.frames.Items() == expected);
}

TEST_F(Playback, SlowHostLosesNothingEvenWhenTheDeviceIgnoresThePause) {
    const Recording recording = Minute(0, PatternBytes(kBeyondTheBuffer));
    Overflow(recording);
    SendEnd();
    taking_ = true;
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_TRUE(host_.data.Items() == recording.data);
    EXPECT_EQ(device_.WaitFor(IsOperation(14)).Payload(), StreamRequest(14, recording));
    EXPECT_EQ(device_.WaitFor(IsOperation(15)).Payload(), StreamRequest(15, recording));
}

TEST_F(Playback, StopAndLogoutEndTheWaitForRoom) {
    const Recording recording = Minute(0, Bytes(kBeyondTheBuffer));
    EXPECT_TRUE(NET_SDK_StopPlayBack(Overflow(recording)));

    // On the same connection, what is still under way would add to the overflow until the device's sends
    // block.
    session_.login = LogIn(device_);
    device_.ClearRequests();
    const DvrHandle handle = Overflow(recording);
    EXPECT_TRUE(NET_SDK_Logout(session_.login));
    EXPECT_EQ(device_.Requests(IsOperation(1)).size(), 1U);
    EXPECT_EQ(ErrorOf(NET_SDK_StopPlayBack(handle)), -10003);
}

TEST_F(Playback, NegativeAnswerEndsTheDeliveryButHoldsUpNoOtherStream) {
    std::atomic<int> calls = 0;
    host_.answer = [&](DvrHandle) { return -++calls; };
    const DvrHandle handle = Play(unserved_);
    for (size_t sent = 0; sent < kBeyondTheBuffer; sent += kBlock) {
        Send(Bytes(kBlock));
    }
    SendEnd();

    Recording neighbour = Minute(0, {1});
    neighbour.camera = 2;
    device_.AddRecording(neighbour);
    const RecordFileInfo info = InfoOf(neighbour);
    NET_SDK_PlayBackByName(session_.login, &info, RecordingHost::OnProgress, RecordingHost::OnData, &other_);
    EXPECT_TRUE(other_.AwaitEnd());
    EXPECT_TRUE(NET_SDK_StopPlayBack(handle));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(host_.progress.Size(), 0U);
}

TEST_F(Playback, EachCommandSendsItsOperation) {
    const struct {
        uint32_t command, operation, parameter;
    } cases[] = {{0, 14, 0}, {1, 15, 0}, {3, 10, 4}, {4, 11, 4}, {6, 17, 0}, {7, 16, 0}};
    const DvrHandle handle = Play(unserved_);
    EXPECT_TRUE(NET_SDK_PlayBackControl(handle, 10, 4));
    EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 8, 0)), -10003);
    EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 5, 0)), -10007);
    EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 5, 100)), -10007);
    for (const auto& c : cases) {
        EXPECT_TRUE(NET_SDK_PlayBackControl(handle, c.command, 4));
        EXPECT_EQ(device_.WaitFor(kControl, 1 + (&c - cases)).Payload(),
                  StreamRequest(c.operation, unserved_, 0, c.parameter));
    }

    // An empty block is the device's way to give the stream up.
    Send({});
    Send({1});
    host_.data.WaitFor(1);
    EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 0, 0)), -11500);
    EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 2, 1)), -10007);
    EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 3, 1)), -10007);
}

TEST_F(Playback, SeeksCountFromTheStartByTheCalendar) {
    const Recording night{1, "night", MakeTime(2024, 2, 28, 23, 30, 0), MakeTime(2024, 2, 29, 1, 30, 0)};
    const struct {
        uint32_t command, value;
        DeviceTime target;
    } cases[] = {{5, 50, MakeTime(2024, 2, 29, 0, 30, 0)},
                 {2, 2 * 86400 + 1, MakeTime(2024, 3, 1, 23, 30, 1)}};
    const DvrHandle handle = Play(night);
    for (const auto& c : cases) {
        EXPECT_TRUE(NET_SDK_PlayBackControl(handle, c.command, c.value));
        EXPECT_EQ(device_.WaitFor(IsOperation(4), &c - cases).Payload(),
                  StreamRequest(4, {1, "night", c.target, night.end}));
    }
    EXPECT_THAT(Operations(device_, 7), ElementsAre(0, 14, 4, 15, 14, 4, 15));
}

TEST_F(Playback, SeeksFromADateThatDoesNotExistCarryIntoTheNextDay) {
    const struct {
        DvrTime start;
        DvrTime target;
    } cases[] = {
        {{2024, 4, 31, 0, 23, 59, 30, 0}, {2024, 5, 1, 0, 0, 1, 0, 0}},
        {{2023, 2, 29, 0, 23, 59, 30, 0}, {2023, 3, 1, 0, 0, 1, 0, 0}},
        {{2024, 13, 30, 0, 23, 59, 30, 0}, {2025, 1, 1, 0, 0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        // A camera channel of its own, which spares the wait for what a stopped stream left on the way.
        const RecordFileInfo info{.channel = static_cast<uint32_t>(&c - cases),
                                  .typeWord = 7,
                                  .name = "odd",
                                  .start = c.start,
                                  .end = {2025, 1, 2, 0, 1, 0, 0, 0}};
        const DvrHandle handle =
            NET_SDK_PlayBackByName(session_.login, &info, nullptr, RecordingHost::OnData, &host_);
        EXPECT_TRUE(NET_SDK_PlayBackControl(handle, 2, 90));
        const Bytes seek = device_.WaitFor(IsOperation(4), &c - cases).Payload();
        EXPECT_EQ(ReadBytes(seek, 116, 64), Concat({RecordBytes(c.target), RecordBytes(info.end)}));
        EXPECT_TRUE(NET_SDK_StopPlayBack(handle));
    }
}

TEST_F(Playback, SeekAfterTheEndDeliversAgainWithoutTheUnfinishedFrame) {
    static Collector<int> ends;
    ends.Clear();
    const DvrHandle handle = PlayFrames(unserved_, [](DvrHandle, uint32_t, uint32_t, void*) { ends.Add(0); });
    Send(Concat({EncodeUnit({.payload = {1}}), ReadBytes(EncodeUnit({.payload = Bytes(20)}), 0, 20)}));
    SendEnd();
    ASSERT_EQ(ends.WaitFor(1).size(), 1U);

    EXPECT_TRUE(NET_SDK_PlayBackControl(handle, 2, 30));
    EXPECT_THAT(Operations(device_, 5), ElementsAre(0, 0, 14, 4, 15));
    Send(EncodeUnit({.payload = {2}}));
    SendEnd();
    EXPECT_EQ(ends.WaitFor(2).size(), 2U);
    EXPECT_THAT(host_.frames.Items(), ElementsAre(Frame{1, {1}}, Frame{1, {2}}));
}

TEST_F(Playback, SeekFromTheCallbackDropsWhatTheHostHadNotTaken) {
    std::atomic<bool> sought = false;
    host_.answer = [&](DvrHandle handle) {
        if (sought.exchange(true)) {
            return 1;
        }
        EXPECT_TRUE(NET_SDK_PlayBackControl(handle, 2, 30));
        return 0;
    };
    const DvrHandle handle = Play(unserved_);
    Send(Bytes(5000, 1));
    device_.WaitFor(IsOperation(15));
    Send({2, 3});
    SendEnd();
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_EQ(host_.data.Items(), (Bytes{2, 3}));
    NET_SDK_StopPlayBack(handle);
}

TEST_F(Playback, CallbackMayStopItsPlaybackOrLogOut) {
    const std::function<DvrBool(DvrHandle)> endings[] = {
        NET_SDK_StopPlayBack, [&](DvrHandle) { return NET_SDK_Logout(session_.login); }};
    for (const auto& end : endings) {
        RecordingHost& host = &end == endings ? host_ : other_;
        const auto results = std::make_shared<Collector<DvrBool>>();
        host.answer = [end, results](DvrHandle handle) {
            results->Add(end(handle));
            return 0;
        };
        const RecordFileInfo info = InfoOf(unserved_);
        const DvrHandle handle =
            NET_SDK_PlayBackByName(session_.login, &info, nullptr, RecordingHost::OnData, &host);
        Send(Bytes(5000));
        EXPECT_THAT(results->WaitFor(1), ElementsAre(1));
        EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 0, 0)), -10003);
    }
    EXPECT_THAT(Operations(device_, 4), ElementsAre(0, 1, 0, 1));
}

TEST_F(Playback, OnTheBoundConnectionOpensWhileALiveViewWaitsForItsBind) {
    ASSERT_NE(Play(unserved_), 0U);
    device_.Hold(1413);
    const RealPlayClientInfo camera{};
    auto view =
        std::async(std::launch::async, [&] { return NET_SDK_RealPlay(session_.login, &camera, 0x7FFFFFFF); });
    device_.WaitFor(1413);

    Recording ofAnotherCamera = unserved_;
    ofAnotherCamera.camera = 2;
    auto second = std::async(std::launch::async, [&] { return Play(ofAnotherCamera); });
    EXPECT_EQ(second.wait_for(kPatience), std::future_status::ready);
    device_.Release(1413);
    EXPECT_NE(view.get(), 0U);
    EXPECT_NE(second.get(), 0U);
    EXPECT_EQ(device_.Count(1424), 1U);
}

TEST_F(Playback, FailedStartSaysWhyAndStopsAgain) {
    Recording missingCamera = unserved_;
    missingCamera.camera = 4;
    EXPECT_EQ(ErrorOf(Play(missingCamera)), -11200);

    device_.Refuse(kControl, 109);
    EXPECT_EQ(ErrorOf(Play(unserved_)), -11501);
    EXPECT_THAT(Operations(device_, 2), ElementsAre(0, 1));
}

}  // namespace
}  // namespace dvrlink::test

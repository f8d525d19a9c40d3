/*
 * Runs downloads through the public NET_SDK calls against a simulated device and compares what the
 * host is told, what lands on disk and what the device is asked, in which order. Recordings added
 * to the device are served by it; for others the test sends the blocks and the end itself, and so
 * decides what arrives before what. Callbacks end up in a RecordingHost, whose collectors let a
 * test wait for an event before it checks. A download holds its camera channel until it finishes,
 * fails or is stopped, so a test that starts several in a row relies on the one before having
 * ended.
 */
#include <filesystem>

#include "sdk/playback/recording_host.h"
#include "sdk/record/ffmpeg.h"
#include "simulator/clip.h"
#include "support/full_disk.h"
#include "support/path_kind.h"
#include "support/scoped_code_page.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

using testing::ElementsAre;

constexpr uint16_t kData = 1426;
constexpr uint16_t kSearch = 1440;
// Operations in the first word of a kControl request. They are not the command numbers of
// NET_SDK_PlayBackControl, where 8 pauses and 9 resumes; those two reach the device as 14 and 15.
constexpr uint32_t kStart = 8;
constexpr uint32_t kStop = 9;
// What the library puts before the time in the names it makes up. A recording that starts at
// 07:08:09 becomes this stem followed by "070809" and an extension.
const std::string kStem = "00_127.0.0.1_02_20240506_";

/// Bytes that no writer takes for H.265.
Bytes Video(size_t size, uint32_t seed = 0) {
    Bytes bytes = PatternBytes(size, seed);
    // Downloads of these bytes are therefore expected under the extension .h264. The size must be
    // at least 5, since at() throws beyond the end. Different seeds keep the contents of several
    // recordings apart.
    bytes.at(4) = 2;
    return bytes;
}

// Holds one logged-in session, a folder for the files and a host for the callbacks. The helpers
// start a download in one of its forms, or play the device's part in sending it.
class Download : public testing::Test {
protected:
    // Hands the recording back, so that a test can compare with its data or alter its times after
    // the device has its own entry.
    Recording Add(Recording recording) {
        device_.AddRecording(recording);
        return recording;
    }

    DvrHandle ToFile(const Recording& recording, const std::string& name) {
        return ToPath(recording, folder_.Path(name));
    }

    DvrHandle ToPath(const Recording& recording, const std::string& path) {
        const RecordFileInfo info = InfoOf(recording);
        return NET_SDK_GetFileByName(session_.login, &info, path.c_str(), RecordingHost::OnProgress, &host_);
    }

    // With merge the recordings of the range go into one file, named after the first. Without it
    // each gets its own. Format 1 asks for AVI.
    DvrHandle RangeToFolder(bool merge, uint32_t format = 0) {
        return NET_SDK_GetFileByTime_V2(session_.login, &range_, folder_.Path().c_str(), merge,
                                        RecordingHost::OnProgress, &host_, format);
    }

    // Takes no folder: the bytes go to OnData, and host_.data collects them.
    DvrHandle RangeToHost() {
        return NET_SDK_GetFileByTime_V3(session_.login, &range_, RecordingHost::OnProgress,
                                        RecordingHost::OnData, &host_);
    }

    // Sends on the link that the playback uses, so a download has to be started first. The
    // device's own answers play no part in it.
    void Send(Bytes block) {
        device_.PlaybackLink()->Send({.camera = 1, .command = kData, .body = std::move(block)});
    }
    // The end is a message of the same command with the flag set and no body.
    void SendEnd() { device_.PlaybackLink()->Send({.camera = 1, .endFlag = 1, .command = kData}); }

    /// The device serves everything but the start of that recording, which goes to the handler.
    void OnStartOf(const Recording& recording, SimulatedDevice::Handler handler) {
        device_.On(kControl, [this, name = recording.name, handler](const Request& request) {
            // A stop carries the recording's name as well, so the operation has to be compared
            // too. Stops and the other recordings keep the default answer.
            if (request.Word(0) == kStart && ReadText(request.Payload(), 8, 108) == name) {
                handler(request);
            } else {
                device_.AnswerByDefault(request);
            }
        });
    }

    Bytes File(const std::string& name) { return ReadWholeFile(folder_.Path(name)); }

    /// Lists as 4 KB, but is sent by the test.
    const Recording unserved_ = Minute(0, Bytes(4096));
    // Covers 07:08:09 to 23:59:58 unless a test narrows it.
    FileSearchCond range_ = RestOfTheDay();
    TempFolder folder_;
    RecordingHost host_;
    // Declared after the folder and the host, and so destroyed before them: whatever the session
    // still does while it ends finds both alive.
    Session session_;
    SimulatedDevice& device_ = session_.device;
};

TEST_F(Download, ByNameStoresTheFileAndReportsEachBlock) {
    const DvrHandle handle = ToFile(unserved_, "a.h264");
    // The request is awaited before anything is sent, which also shows that the start names the
    // right recording.
    EXPECT_EQ(device_.WaitFor(kControl).Payload(), StreamRequest(kStart, unserved_));
    EXPECT_EQ(NET_SDK_GetDownloadPos(handle), 0);

    // The first 16 bytes do not count, and the listed size is too small.
    const Bytes stream = Video(6000);
    Send(ReadBytes(stream, 0, 2048));
    host_.progress.WaitFor(1);
    // 2048 - 16 = 2032 bytes make 1 whole KB, and 1 of the 4 listed is 25 percent.
    EXPECT_EQ(NET_SDK_GetDownloadPos(handle), 25);
    Send(ReadBytes(stream, 2048));
    host_.progress.WaitFor(2);
    // 6000 - 16 = 5984 bytes make 5 whole KB, more than the 4 listed. The position stays at 99 all
    // the same, because 100 is kept for the reported end.
    EXPECT_EQ(NET_SDK_GetDownloadPos(handle), 99);
    SendEnd();
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_EQ(File("a.h264"), stream);
    EXPECT_EQ(NET_SDK_GetDownloadPos(handle), 100);

    EXPECT_TRUE(NET_SDK_StopGetFile(handle));
    // The progress calls carry the uncapped count of KB, 5 of 4, unlike the position in percent.
    EXPECT_THAT(host_.progress.Items(), ElementsAre(ProgressCall{handle, 4, 1}, ProgressCall{handle, 4, 5},
                                                    ProgressCall{handle, 4, kFinished}));
    EXPECT_EQ(device_.WaitFor(kControl, 1).Payload(), StreamRequest(kStop, unserved_));
    // A stop ends the life of the handle. Asking for its position or stopping it again then gives
    // -10003, both as the return value and as the last error.
    EXPECT_EQ(NET_SDK_GetDownloadPos(handle), -10003);
    EXPECT_EQ(NET_SDK_GetLastError(), -10003);
    EXPECT_EQ(ErrorOf(NET_SDK_StopGetFile(handle)), -10003);
}

TEST_F(Download, SlowHostGetsEveryByteFromItsOffsetOnAndCanPause) {
    const Recording recording = Add(Minute(0, PatternBytes(12 * kMegabyte)));
    std::promise<void> release;
    // The host sits in its first callback until the release, so the recording of 12 MB piles up
    // behind it. The future is shared because the function object must be copyable.
    host_.answer = [released = release.get_future().share()](DvrHandle) {
        released.wait();
        return 1;
    };
    const RecordFileInfo info = InfoOf(recording);
    const DvrHandle handle = NET_SDK_GetFileByNameV2(session_.login, &info, RecordingHost::OnProgress,
                                                     RecordingHost::OnData, &host_, 3072);
    // Both controls have to return while the host is still blocked in a callback. A control that
    // waited for the callback would hang here, since the release comes only afterwards.
    EXPECT_TRUE(NET_SDK_PlayBackControl(handle, 8, 0));
    EXPECT_TRUE(NET_SDK_PlayBackControl(handle, 9, 0));
    // Command 0 belongs to playback and finds no download under this handle.
    EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 0, 0)), -10003);
    release.set_value();

    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_TRUE(host_.data.Items() == recording.data);
    // The total is the whole recording, 12 * 1024 KB. The position starts from the offset, 3072
    // bytes or 3 KB, and the first block adds 8 KB.
    EXPECT_EQ(host_.progress.Items().front(), (ProgressCall{handle, 12 * 1024, 3 + 8}));
    EXPECT_EQ(device_.WaitFor(kControl).Payload(), StreamRequest(kStart, recording, 0, 3072));
    EXPECT_THAT(Operations(device_, 4), ElementsAre(kStart, 14, 15, kStop));
}

TEST_F(Download, AviDecodesToThePicturesAndSamplesOfTheSource) {
    if (!CanRunFfmpeg()) {
        GTEST_SKIP() << "ffmpeg cannot be started from here";
    }
    for (const MediaCodec codec : {MediaCodec::kH264, MediaCodec::kH265}) {
        // The collected end of the first codec would otherwise satisfy the wait for the second.
        host_.progress.Clear();
        // The folder "new" does not exist before the first download, so the library has to create
        // it.
        ToFile(Add(Minute(static_cast<uint32_t>(codec), ClipStream(codec))), "new/clip.avi");
        ASSERT_TRUE(host_.AwaitEnd());

        const Bytes pictures = DecodePictures(folder_.Path("new/clip.avi"));
        // A decoded picture takes one and a half bytes for each pixel: a full plane of brightness
        // and two colour planes of a quarter each.
        EXPECT_EQ(pictures.size(), kClipSeconds * kClipFramesPerSecond * kClipWidth * kClipHeight * 3 / 2);
        EXPECT_TRUE(pictures == DecodePictures(ClipVideoPath(codec)));
        EXPECT_TRUE(DecodeSamples(folder_.Path("new/clip.avi")) == DecodeSamples(ClipAudioPath()));
    }
}

TEST_F(Download, RangeGoesIntoAFileForEachRecordingCutToTheRange) {
    Recording first = Add(Minute(0, Video(20 * 1024, 1)));
    Recording second = Minute(1, ClipStream(MediaCodec::kH265));
    // The device chooses this name. It may reach the request, but the file must still be named
    // after the time and stay in the folder.
    second.name = "../../../escape";
    // Listed by hand, so that the total below is 20 + 5 + 1 = 26 KB whatever the size of the clip.
    second.sizeKb = 5;
    Add(second);
    Recording third = Add(Minute(2, Video(1024, 3)));
    // The range now runs from 07:08:30 to 07:10:40. It cuts the first recording at its start and
    // the third at its end, and leaves the second whole.
    range_.start.second = 30;
    range_.end = {2024, 5, 6, 7, 10, 40};
    // A long folder that does not exist yet, with an extension inside its name that must not be
    // taken for the file's.
    const std::string deep = "h264.avi/" + std::string(100, 'a') + "/";

    const DvrHandle handle = NET_SDK_GetFileByTime(session_.login, &range_, folder_.Path(deep).c_str(), 0,
                                                   RecordingHost::OnProgress, &host_);
    ASSERT_TRUE(host_.AwaitEnd());
    const std::vector<std::string> names = folder_.Files();
    // The first file is named after the cut start, 07:08:30 and not 07:08:09. The extension
    // follows the content, so only the H.265 clip gets .h265.
    ASSERT_THAT(names, ElementsAre(deep + kStem + "070830.h264", deep + kStem + "070909.h265",
                                   deep + kStem + "071009.h264"));
    EXPECT_TRUE(File(names[0]) == first.data && File(names[1]) == second.data &&
                File(names[2]) == third.data);
    // Three files, but one end for the host: the changes from file to file are not reported as
    // finished.
    EXPECT_EQ(host_.Count(kFinished), 1U);
    EXPECT_EQ(host_.progress.Items().back(), (ProgressCall{handle, 26, kFinished}));

    // The stop of one file is sent before the start of the next.
    EXPECT_THAT(Operations(device_, 6), ElementsAre(kStart, kStop, kStart, kStop, kStart, kStop));
    first.start = MakeTime(2024, 5, 6, 7, 8, 30);
    third.end = MakeTime(2024, 5, 6, 7, 10, 40);
    EXPECT_EQ(device_.WaitFor(kControl, 0).Payload(), StreamRequest(kStart, first));
    EXPECT_EQ(device_.WaitFor(kControl, 4).Payload(), StreamRequest(kStart, third));
}

TEST_F(Download, MergedAviIsCompleteWhenTheEndIsReported) {
    Add(Minute(0, ClipStream(MediaCodec::kH264)));
    Add(Minute(1, ClipStream(MediaCodec::kH264)));
    RangeToFolder(true, 1);
    ASSERT_TRUE(host_.AwaitEnd());
    // The index of an AVI is written when it is closed. The file is read right after the end is
    // reported, so it has to be closed by then.
    ASSERT_THAT(folder_.Files(), ElementsAre(kStem + "070809.avi"));
    if (CanRunFfmpeg()) {
        const Bytes clip = DecodePictures(ClipVideoPath(MediaCodec::kH264));
        EXPECT_TRUE(DecodePictures(folder_.Path(kStem + "070809.avi")) == Concat({clip, clip}));
    }
}

TEST_F(Download, RangeOf300FilesFetchesEachOnce) {
    ByteWriter all;
    for (uint32_t i = 0; i < 300; ++i) {
        all.Raw(Add(Minute(i, Video(100, i))).data);
    }
    RangeToFolder(true);
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_TRUE(File(kStem + "070809.h264") == all.Take());
    // A page holds 64 files, and the next search starts where the last file found starts, so that
    // file is listed twice. The pages cover 0 to 63, 63 to 126, 126 to 189, 189 to 252 and 252 to
    // 299, and the last is not full.
    EXPECT_EQ(device_.Count(kSearch), 5U);
    EXPECT_EQ(ReadTime(device_.WaitFor(kSearch, 1).Payload(), 64), Minute(63, {}).start);
}

TEST_F(Download, PagingEndsWhenAPageBringsNothingNewAndFailsWithAPage) {
    for (uint8_t i = 0; i < 64; ++i) {
        Recording recording = Minute(i, {i});
        // All 64 start at the same moment, so the next search repeats the first one and brings the
        // same full page. Without a check for new files the paging would go on for ever.
        recording.start = kMorning;
        Add(recording);
    }
    NET_SDK_StopGetFile(RangeToHost());
    EXPECT_EQ(device_.Count(kSearch), 2U);

    device_.On(kSearch, [&](const Request& request) {
        device_.AnswerByDefault(request);
        // Takes effect after the first page has been answered, so the second page is the one that
        // fails. The whole start must then fail, and not go on with the 64 files it knows.
        device_.Refuse(kSearch, 103);
    });
    EXPECT_EQ(ErrorOf(RangeToHost()), -10000);
}

TEST_F(Download, PagingGivesUpOnADeviceThatNeverRunsOutOfFiles) {
    device_.On(kSearch, [listed = uint32_t{0}](const Request& request) mutable {
        // A count, then 64 entries of 184 bytes, each with its name 12 bytes in. The running
        // number makes every name new, so the check for repeated files never ends the paging.
        Bytes page(4 + 64 * 184);
        WriteU32(page, 0, 64);
        for (size_t name = 4 + 12; name < page.size(); name += 184) {
            WriteBytes(page, name, ToBytes(std::to_string(++listed)));
        }
        request.Reply(page);
    });
    EXPECT_EQ(ErrorOf(RangeToHost()), NET_SDK_DATA_ERROR);
    // 262144 / 64 = 4096 pages are accepted, and the one after them goes over the limit.
    EXPECT_EQ(device_.Count(kSearch), 262144U / 64 + 1);
}

TEST_F(Download, EveryPictureLosesItsHeaderAndGetsAFileOfItsOwn) {
    const Bytes jpeg = PatternBytes(500);
    const Bytes withHeader = EncodeUnit({.tag = MediaTag::kStillPicture, .payload = jpeg});
    Add({1, "a.jpg", kMorning, kMorning, withHeader});
    Add({1, "b.jpg", kMorning, kMorning, withHeader});
    // A picture that comes without a header must be stored as it is, with nothing cut off.
    Add({1, "c.jpg", kMorning, kMorning, jpeg});
    range_.recordType = 20;
    // Asks for merging, but pictures are kept apart even so. The three share one start, so the
    // second and third names get _2 and _3.
    RangeToFolder(true);
    ASSERT_TRUE(host_.AwaitEnd());
    ASSERT_THAT(folder_.Files(),
                ElementsAre(kStem + "070809.jpg", kStem + "070809_2.jpg", kStem + "070809_3.jpg"));
    for (const std::string& name : folder_.Files()) {
        EXPECT_EQ(File(name), jpeg) << name;
    }

    host_.progress.Clear();
    // This recording is not on the device, so the test can cut the picture after five bytes. The
    // header must be removed even when the first block is that short.
    ToFile(Minute(9, {}), "short.jpg");
    Send(ReadBytes(withHeader, 0, 5));
    Send(ReadBytes(withHeader, 5));
    SendEnd();
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_EQ(File("short.jpg"), jpeg);
}

TEST_F(Download, RangeAsOneStreamTakesItsTotalFromTheReply) {
    // The reply to the start carries the total, and both progress calls below repeat it.
    device_.Answer(kControl, {}, 4321);
    const DvrHandle handle = NET_SDK_GetFileByTime_V4(session_.login, &range_, folder_.Path().c_str(), 0,
                                                      RecordingHost::OnProgress, &host_, 0);
    Send(Video(100));
    SendEnd();
    // 100 bytes are less than one KB, so the first position is 0.
    EXPECT_THAT(host_.progress.WaitFor(2),
                ElementsAre(ProgressCall{handle, 4321, 0}, ProgressCall{handle, 4321, kFinished}));
    // The name holds both ends of the range, since this one stream stands for all of it.
    EXPECT_EQ(File(kStem + "070809-235958.h26X"), Video(100));
    EXPECT_EQ(device_.WaitFor(kControl).Payload(),
              StreamRequest(kStart, {.start = kMorning, .end = MakeTime(2024, 5, 6, 23, 59, 58)}, 1));
}

TEST_F(Download, FilesMayArriveWholeBeforeTheirReplies) {
    Add(Minute(0, {0}));
    Add(Minute(1, {0}));
    // Like a device that gets to its reply only when the library has read the whole file.
    device_.On(kControl, [this, sent = uint8_t{0}](const Request& request) mutable {
        if (request.Word(0) == kStart) {
            // The counter is the byte to send and also the number of bytes the host must have by
            // then. The recordings hold 0, so the 1 and 2 below can only come from here.
            Send({++sent});
            SendEnd();
            host_.data.WaitFor(sent);
        }
        request.Reply();
    });
    const DvrHandle handle = RangeToHost();
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_EQ(host_.data.Items(), (Bytes{1, 2}));
    EXPECT_THAT(Operations(device_, 4), ElementsAre(kStart, kStop, kStart, kStop));
    EXPECT_EQ(NET_SDK_GetDownloadPos(handle), 100);
}

// The first file comes whole and the second begins while both starts wait for their answers. The host pauses
// then, and the answer to the first must not send that pause before the device has answered the second.
TEST_F(Download, APauseHeldBackByAStartFollowsThatStartsOwnAnswer) {
    constexpr uint32_t kPauseOperation = 14;
    Add(Minute(0, {1}));
    Add(Minute(1, {2}));
    Collector<Request> starts;
    device_.On(kControl, [&](const Request& request) {
        if (request.Word(0) != kStart) {
            device_.AnswerByDefault(request);
            return;
        }
        const bool first = starts.Size() == 0;
        // The blocks go out before the request is collected. Once two starts are seen, all that
        // this handler sends for them has been sent.
        Send({static_cast<uint8_t>(first ? 1 : 2)});
        if (first) {
            SendEnd();
        }
        starts.Add(request);
    });
    Collector<DvrBool> pauses;
    host_.answer = [&](DvrHandle handle) {
        if (host_.data.Size() == 1) {
            pauses.Add(NET_SDK_PlayBackControl(handle, NET_SDK_DOWNLOAD_PAUSE, 0));
        }
        return 1;
    };
    // RangeToHost returns only after the first start has been answered, and this test holds that
    // answer back, so the call needs a thread of its own.
    auto started = std::async(std::launch::async, [this] { return RangeToHost(); });
    ASSERT_EQ(starts.WaitFor(2).size(), 2U);
    // The pause succeeds for the host at once, although its request cannot be sent yet.
    ASSERT_THAT(pauses.WaitFor(1), ElementsAre(1));

    starts.Items()[0].Reply();
    const DvrHandle handle = started.get();
    // Whatever the library sent before this request comes ahead of it.
    EXPECT_TRUE(NET_SDK_PTZControl(session_.login, 0, 0, 0, 0, 0, 0));
    // The three are the start and stop of the first file and the start of the second.
    EXPECT_EQ(device_.Count(kControl), 3U) << "no pause yet";
    starts.Items()[1].Reply();
    EXPECT_EQ(device_.WaitFor(IsOperation(kPauseOperation)).Payload(),
              StreamRequest(kPauseOperation, Minute(1, {})));
    EXPECT_THAT(Operations(device_, 4), ElementsAre(kStart, kStop, kStart, kPauseOperation));
    EXPECT_TRUE(NET_SDK_StopGetFile(handle));
}

TEST_F(Download, FurtherFileThatCannotStartShowsInThePosition) {
    Add(Minute(0, Video(2000)));
    const Recording second = Add(Minute(1, Video(2000)));
    Add(Minute(2, {}));
    const auto outcome = [&](bool merge) {
        const DvrHandle handle = RangeToFolder(merge);
        // The first start succeeds, so the failure of a later file cannot come back from the call.
        // It shows as a negative position, which stays readable until the handle is stopped.
        EXPECT_TRUE(Eventually([&] { return NET_SDK_GetDownloadPos(handle) < 0; }));
        EXPECT_EQ(ErrorOf(NET_SDK_PlayBackControl(handle, 8, 0)), -11500);
        return NET_SDK_GetDownloadPos(handle);
    };
    // The third recording has no bytes and cannot start. The two before it are kept, 2 * 2000 =
    // 4000 bytes.
    EXPECT_EQ(outcome(true), -10002);
    EXPECT_EQ(File(kStem + "070809.h264").size(), 4000U);

    // A folder in the place of the second file keeps that file from being created. The first is
    // not affected.
    std::filesystem::create_directory(folder_.Path(kStem + "070909.h264"));
    // The failed range before this one was not stopped, so this start also shows that a failure
    // frees the camera channel.
    EXPECT_EQ(outcome(false), -11402);

    OnStartOf(second, [](const Request& request) { request.ReplyStatus(109); });
    EXPECT_EQ(outcome(true), -11501);
    EXPECT_EQ(host_.Count(kFinished), 0U);
}

TEST_F(Download, CameraChannelTakesOneDownloadAtATime) {
    const DvrHandle first = ToFile(unserved_, "a.dat");
    EXPECT_EQ(ErrorOf(ToFile(unserved_, "b.dat")), -11200);
    // The refused download must not leave an empty b.dat behind.
    EXPECT_THAT(folder_.Files(), ElementsAre("a.dat"));
    SendEnd();
    ASSERT_TRUE(host_.AwaitEnd());

    // Stopping the finished one must not stop its successor.
    EXPECT_NE(ToFile(unserved_, "b.dat"), 0U);
    EXPECT_TRUE(NET_SDK_StopGetFile(first));
    Send({1});
    SendEnd();
    // AwaitEnd could be satisfied by the end of the first download, so the calls are counted: the
    // first one's end, then the second one's block and its end.
    host_.progress.WaitFor(3);
    EXPECT_EQ(File("b.dat"), Bytes{1});
    // The first stop was sent when the file ended. Stopping its handle later sends none.
    EXPECT_THAT(Operations(device_, 4), ElementsAre(kStart, kStop, kStart, kStop));
}

TEST_F(Download, RangeKeepsItsCameraChannelAndItsPauseBetweenFiles) {
    Add(Minute(0, {1}));
    Add(Minute(1, {2}));
    std::atomic<bool> resumed = false;
    Collector<bool> startsAfterTheResume;
    device_.On(kControl, [&](const Request& request) {
        if (request.Word(0) == kStart) {
            startsAfterTheResume.Add(resumed);
        }
        request.Reply();
    });
    const DvrHandle handle = RangeToFolder(false);
    EXPECT_TRUE(NET_SDK_PlayBackControl(handle, 8, 0));
    SendEnd();
    device_.WaitFor(IsOperation(kStop));
    // The first file is over and the second not yet asked for, but the range still holds the
    // camera channel.
    EXPECT_EQ(ErrorOf(ToFile(unserved_, "b.dat")), -11200);

    // A paused range asks for its next file only once it is resumed.
    resumed = true;
    EXPECT_TRUE(NET_SDK_PlayBackControl(handle, 9, 0));
    device_.WaitFor(IsOperation(kStart), 1);
    Send({2});
    SendEnd();
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_EQ(File(kStem + "070909.h264"), Bytes{2});
    EXPECT_EQ(startsAfterTheResume.WaitFor(2), (std::vector<bool>{false, true}))
        << "its handler runs after the request is recorded";
    // The resume sends no 15: between two files there is no stream to resume, and the start of the
    // second file does the work.
    EXPECT_THAT(Operations(device_, 5), ElementsAre(kStart, 14, kStop, kStart, kStop));
}

TEST_F(Download, FailedStartSaysWhyAndFreesTheCameraChannel) {
    // An ordinary file, used below as if it were a folder, so that nothing can be created under
    // it.
    WriteWholeFile(folder_.Path("file"), {});
    // The device has no recordings, so the range is empty.
    EXPECT_EQ(ErrorOf(RangeToHost()), -11501);
    EXPECT_EQ(ErrorOf(NET_SDK_GetFileByTime(session_.login, &range_, nullptr, 0, nullptr, nullptr)), -10002);
    EXPECT_EQ(ErrorOf(ToFile(unserved_, "file/a.avi")), -11402);
    EXPECT_EQ(ErrorOf(NET_SDK_GetFileByName(session_.login, nullptr, "a", nullptr, nullptr)), -10002);
    EXPECT_EQ(ErrorOf(NET_SDK_GetFileByTime_V4(session_.login, &range_, folder_.Path("file/a").c_str(), 0,
                                               nullptr, nullptr, 0)),
              -11402);

    device_.Refuse(kControl, 103);
    EXPECT_EQ(ErrorOf(ToFile(unserved_, "a")), -10000);
    // A start that was refused is followed by a stop all the same.
    EXPECT_THAT(Operations(device_, 2), ElementsAre(kStart, kStop));
    device_.Restore(kControl);
    // Succeeds only if the refused start has let go of the camera channel.
    EXPECT_NE(ToFile(unserved_, "a"), 0U);
}

TEST_F(Download, FullDiskIsReportedWhereverItShows) {
    if (!SmallDisk::IsAvailable()) {
        GTEST_SKIP() << "needs the small disk of scripts/with-wine";
    }
    const Recording clip = Add(Minute(1, ClipStream(MediaCodec::kH264)));
    const Recording failsOnlyAtTheClose = Add(Minute(2, Video(1500)));
    const SmallDisk disk;
    const FullDisk full(disk, 1000);
    for (const auto& [recording, name] :
         {std::pair{&clip, "a.h264"}, {&clip, "a.avi"}, {&failsOnlyAtTheClose, "b.h264"}}) {
        host_.progress.Clear();
        // Uses the full path on the small disk, since the fixture's own folder has room.
        ToPath(*recording, disk.Path(name));
        ASSERT_TRUE(host_.AwaitEnd());
        EXPECT_GE(host_.Count(kWriteFailed), 1U) << name;
    }

    host_.progress.Clear();
    const DvrHandle handle = ToPath(Minute(9, {}), disk.Path("c.h264"));
    Send(Video(1500));
    host_.progress.WaitFor(1);
    // No end was sent, so the stop is what closes the file. The count is read right after it,
    // which means the failure must be reported before the call returns.
    NET_SDK_StopGetFile(handle);
    EXPECT_EQ(host_.Count(kWriteFailed), 1U);
}

TEST_F(Download, StopInMidStreamLeavesAPlayableAvi) {
    const DvrHandle handle = ToFile(unserved_, "a.avi");
    const Bytes stream = ClipStream(MediaCodec::kH264);
    Send(ReadBytes(stream, 0, stream.size() / 3));
    host_.progress.WaitFor(1);
    EXPECT_TRUE(NET_SDK_StopGetFile(handle));

    const Bytes file = File("a.avi");
    // The size field at offset 4 of a RIFF file leaves out the first 8 bytes. It matches only if
    // the stop has completed the header for the third of the clip that arrived.
    EXPECT_EQ(ReadU32(file, 4) + 8, file.size());
    if (CanRunFfmpeg()) {
        EXPECT_FALSE(DecodePictures(folder_.Path("a.avi")).empty());
    }
}

TEST_F(Download, WhatIsStillOnItsWayAfterAStopStaysOutOfTheNextFile) {
    const Recording next = Add(Minute(1, Video(50000)));
    // The first range's last second is the next recording's first, so the device left to itself would serve
    // that recording there too, and could end the download before the stop cuts it off.
    device_.On(kControl, [this](const Request& request) {
        if (ReadText(request.Payload(), 8, 108) != unserved_.name) {
            device_.AnswerByDefault(request);
        } else if (request.Word(0) == kStart) {
            request.Reply();
        } else {
            for (int i = 0; i < 100; ++i) {
                // Sent before the stop is answered, 100 blocks of 8192 bytes that belong to the
                // ended download. Their seed differs from that of the next recording, so even one
                // of them in its file would show.
                Send(Video(8192, 7));
            }
            request.Reply();
        }
    });
    EXPECT_TRUE(NET_SDK_StopGetFile(ToFile(unserved_, "first.h264")));
    ToFile(next, "next.h264");
    ASSERT_TRUE(host_.AwaitEnd());
    EXPECT_TRUE(File("next.h264") == next.data);
}

TEST_F(Download, StopAndLogoutEndAChangeOfFileThatTheDeviceLeavesHanging) {
    Add(Minute(0, {1}));
    OnStartOf(Add(Minute(1, {2})), [](const Request&) {});
    const DvrHandle stopped = RangeToHost();
    // Counted from 0, so this is the second start, the one that stays without an answer. Waiting
    // for it puts the stop in the middle of the change of file.
    device_.WaitFor(IsOperation(kStart), 1);
    EXPECT_TRUE(NET_SDK_StopGetFile(stopped));

    const DvrHandle loggedOut = RangeToHost();
    device_.WaitFor(IsOperation(kStart), 3);
    EXPECT_TRUE(NET_SDK_Logout(session_.login));
    EXPECT_EQ(NET_SDK_GetDownloadPos(loggedOut), -10003);
    EXPECT_THAT(Operations(device_, 8),
                ElementsAre(kStart, kStop, kStart, kStop, kStart, kStop, kStart, kStop));
    EXPECT_EQ(host_.Count(kFinished), 0U);
}

TEST_F(Download, CallbackMayStopItsDownload) {
    Add(Minute(0, Video(100000)));
    Add(Minute(1, Video(100000)));
    // Shared with the callback, so that it lives as long as the host keeps that callback and not
    // just until the test body returns.
    const auto results = std::make_shared<Collector<DvrBool>>();
    host_.onProgress = [results](const ProgressCall& call) {
        if (call.positionKb > 120) {
            results->Add(NET_SDK_StopGetFile(call.handle));
        }
    };
    RangeToFolder(true);
    EXPECT_THAT(results->WaitFor(1), ElementsAre(1));
    // Two blocks into the second file the position is (100000 + 2 * 8192) / 1024 = 113 KB, and
    // three blocks make 121, the first above 120. Later blocks must not be written, and the file
    // must be complete when the stop returns.
    EXPECT_EQ(File(kStem + "070809.h264").size(), 100000U + 3 * 8192);
    EXPECT_THAT(Operations(device_, 4), ElementsAre(kStart, kStop, kStart, kStop));
}

// The files are tiny, so that the ending falls now into a start, now into a block, now into a change of file.
TEST_F(Download, NoCallbackOrSessionOutlivesAStopOrLogoutAtAnyMoment) {
    for (uint32_t i = 0; i < 20; ++i) {
        Add(Minute(i, {1}));
    }
    for (size_t round = 0; round < 30; ++round) {
        const DvrHandle login = LogIn(device_);
        const auto host = std::make_unique<RecordingHost>();
        device_.ClearRequests();
        // The braces evaluate in order, so the download starts before the playback. The future is
        // shared because its result is read several times.
        auto starts = std::async(std::launch::async, [&] {
                          FileSearchCond range = RestOfTheDay();
                          return std::pair{NET_SDK_GetFileByTime_V3(login, &range, RecordingHost::OnProgress,
                                                                    RecordingHost::OnData, host.get()),
                                           NET_SDK_PlayBackByTime(login, &range, RecordingHost::OnData,
                                                                  host.get(), nullptr, nullptr)};
                      }).share();
        // Requests count from 0 after the login, so the ending moves one request later every
        // second round. Rounds 2k and 2k + 1 try a stop and a logout at the same point.
        device_.WaitFor([](const Request&) { return true; }, round / 2);
        if (round % 2 == 0) {
            EXPECT_TRUE(NET_SDK_StopGetFile(starts.get().first));
            EXPECT_TRUE(NET_SDK_StopPlayBack(starts.get().second));
        } else {
            // The starts may still be running here. Whatever they return, their handles must be
            // dead afterwards.
            EXPECT_TRUE(NET_SDK_Logout(login));
        }
        EXPECT_EQ(NET_SDK_GetDownloadPos(starts.get().first), -10003);
        EXPECT_FALSE(NET_SDK_StopPlayBack(starts.get().second));

        // Counted only when both starts have returned and both handles are gone. No callback may
        // come after this, since the host is destroyed with the round.
        const size_t calls = host->progress.Size() + host->data.Size();
        NET_SDK_Logout(login);
        EXPECT_EQ(host->progress.Size() + host->data.Size(), calls);
    }
}

/// A double-byte code page, with a character whose second byte is a backslash's, and with 中, which has none.
struct DoubleByteNames {
    std::string name;
    ScopedCodePage::Name codePage;
    std::string backslashEnded;
    std::string plain;

    friend void PrintTo(const DoubleByteNames& names, std::ostream* out) { *out << names.name; }
};

/// Its paths are joined here, since the standard library would read them as UTF-8 on Windows.
class DownloadInCodePage : public Download, public testing::WithParamInterface<DoubleByteNames> {
protected:
    void SetUp() override {
        if (!codePage_.IsActive()) {
            GTEST_SKIP() << ScopedCodePage::kUnavailable;
        }
    }

    std::string InFolder(std::initializer_list<std::string> names) const {
        std::string path = folder_.Path();
        for (const std::string& name : names) {
            // Adds the separator without looking at the last byte of the path, which may be the 5C
            // of a character.
            path.append(1, static_cast<char>(std::filesystem::path::preferred_separator)).append(name);
        }
        return path;
    }

    std::vector<std::string> Characters() const { return {GetParam().backslashEnded, GetParam().plain}; }

private:
    // Constructed after the members of Download, so the session is already logged in when the code
    // page changes.
    const ScopedCodePage codePage_{GetParam().codePage};
};

TEST_P(DownloadInCodePage, RangeGoesIntoItsFolderWhateverItsLastCharacter) {
    Add(Minute(0, Video(100)));
    for (const std::string& character : Characters()) {
        host_.progress.Clear();
        // In bytes this folder already seems to end in a backslash. A library that trusted the
        // last byte would leave out the separator and store the file beside the folder.
        const std::string folder = InFolder({"dl", character});
        const DvrHandle handle = NET_SDK_GetFileByTime(session_.login, &range_, folder.c_str(), 0,
                                                       RecordingHost::OnProgress, &host_);
        ASSERT_TRUE(host_.AwaitEnd());
        EXPECT_TRUE(NET_SDK_StopGetFile(handle));
        EXPECT_EQ(KindOfPath(InFolder({"dl", character, kStem + "070809.h264"})), PathKind::File);
    }
    // One file for each of the two characters, and none elsewhere.
    EXPECT_EQ(folder_.Files().size(), 2U);
}

TEST_P(DownloadInCodePage, AviMakesNoFolderOfItsOwnName) {
    const RecordFileInfo info = InfoOf(Add(Minute(0, Video(100))));
    for (const std::string& character : Characters()) {
        host_.progress.Clear();
        // Searching the bytes for the last backslash would find the one inside the character, and
        // take all before ".avi" for a folder to create.
        const std::string path = InFolder({character + ".avi"});
        const DvrHandle handle =
            NET_SDK_GetFileByName(session_.login, &info, path.c_str(), RecordingHost::OnProgress, &host_);
        ASSERT_TRUE(host_.AwaitEnd());
        EXPECT_TRUE(NET_SDK_StopGetFile(handle));
        EXPECT_EQ(KindOfPath(path), PathKind::File);
        EXPECT_EQ(KindOfPath(InFolder({character})), PathKind::None);
    }
}

// 乗 is 81 5C in GBK, 表 95 5C in Shift-JIS. The names let each code page's run of Windows find its own.
INSTANTIATE_TEST_SUITE_P(, DownloadInCodePage,
                         testing::Values(DoubleByteNames{"Gbk", ScopedCodePage::Gbk, "\x81\x5C", "\xD6\xD0"},
                                         DoubleByteNames{"ShiftJis", ScopedCodePage::ShiftJis, "\x95\x5C",
                                                         "\x92\x86"}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace dvrlink::test

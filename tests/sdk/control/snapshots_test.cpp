#include <future>

#include "sdk/control/control_frames.h"
#include "support/full_disk.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

/// Answers snapshots with these frames, of which only the first carries the request's id.
void AnswerWith(SimulatedDevice& device, std::vector<Bytes> parts) {
    device.On(1560, [parts = std::move(parts)](const Request& request) {
        request.ReplyRaw(parts.front());
        for (size_t i = 1; i < parts.size(); ++i) {
            request.link->Send({.command = 1561, .body = parts[i]});
        }
    });
}

/// The snapshot; empty after a failure.
Bytes Capture(DvrHandle login, int32_t captureChannel, size_t size) {
    Bytes buffer(size);
    uint32_t length = 0;
    const DvrBool captured =
        NET_SDK_CatchPicInBuffer(login, captureChannel, buffer.data(), static_cast<int32_t>(size), &length);
    EXPECT_EQ(captured, NET_SDK_GetLastError() == 0);
    buffer.resize(length);
    return buffer;
}

TEST(Snapshots, AreSavedUnchangedUnderTheirExtension) {
    const struct {
        int32_t channel;
        const char* name;
        const char* saved;
    } cases[] = {{2, "a", "a.jpg"},  {2, "a.jpg", "a.jpg"},  {2, "a.JPG", "a.JPG.jpg"},
                 {-1, "a", "a.bmp"}, {-2, "a.bmp", "a.bmp"}, {-1, "a.jpg", "a.jpg.bmp"}};
    const Bytes first = Concat({EncodeReply({}), PatternBytes(5000)});
    const Bytes second = PatternBytes(16, 1);
    for (const auto& c : cases) {
        Session s;
        const TempFolder folder;
        AnswerWith(s.device,
                   c.channel < 0 ? std::vector<Bytes>{first, second, {}} : std::vector<Bytes>{first});
        ASSERT_EQ(NET_SDK_CatchPic(s.login, c.channel, folder.Path(c.name).c_str()), 1);
        EXPECT_EQ(folder.Files(), std::vector<std::string>{c.saved});
        EXPECT_EQ(ReadWholeFile(folder.Path(c.saved)), c.channel < 0 ? Concat({first, second}) : first);
        const Bytes word = Words({static_cast<uint32_t>(c.channel)});
        EXPECT_EQ(s.device.WaitFor(1560).raw,
                  FirstSessionFrame({.command = 1560, .body = SubTyped(0, 0, word)}));
    }
}

TEST(Snapshots, AreJudgedByTheirSize) {
    const Bytes refusal = EncodeReply({.status = 102});
    const struct {
        int32_t channel;
        std::vector<Bytes> parts;
        size_t buffer;
        size_t length;
        int32_t error;
    } cases[] = {
        {0, {PatternBytes(131072)}, 131072, 131072, 0},
        {0, {PatternBytes(131073)}, 200000, 0, -11000},
        {0, {PatternBytes(5000)}, 4999, 0, -11503},
        {0, {Bytes()}, 10, 0, 0},
        {0, {refusal}, 100, 0, -11001},
        {0, {Concat({refusal, Bytes(1)})}, 100, 17, 0},
        {-1, {refusal}, 100, 0, -11001},
        {-1, {Bytes()}, 10, 0, -11000},
    };
    Session s;
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        AnswerWith(s.device, c.parts);
        EXPECT_EQ(Capture(s.login, c.channel, c.buffer).size(), c.length);
        EXPECT_EQ(NET_SDK_GetLastError(), c.error);
    }
}

TEST(Snapshots, TwoDevicesCollectAtOnceWithoutMixing) {
    Session s;
    SimulatedDevice other;
    const DvrHandle otherLogin = LogIn(other);
    s.device.Ignore(1560);
    other.Ignore(1560);
    auto pictures = std::async(std::launch::async, Capture, s.login, -1, 100000);
    auto otherPictures = std::async(std::launch::async, Capture, otherLogin, -2, 100000);

    const Request requests[] = {s.device.WaitFor(1560), other.WaitFor(1560)};
    Bytes expected[2];
    for (uint32_t part = 0; part < 8; ++part) {
        const Bytes bytes = part < 6 ? PatternBytes(3000, part) : Bytes();
        requests[part % 2].ReplyRaw(bytes);
        Settle(part % 2 == 0 ? s.login : otherLogin);
        expected[part % 2] = Concat({expected[part % 2], bytes});
    }
    EXPECT_EQ(pictures.get(), expected[0]);
    EXPECT_EQ(otherPictures.get(), expected[1]);
}

TEST(Snapshots, AFailureLeavesNoFile) {
    Session s;
    const auto errorOfSaving = [&](size_t size, const std::string& path) {
        AnswerWith(s.device, {PatternBytes(size)});
        EXPECT_EQ(NET_SDK_CatchPic(s.login, 0, path.c_str()), 0);
        return NET_SDK_GetLastError();
    };
    const TempFolder folder;
    EXPECT_EQ(errorOfSaving(0, folder.Path("empty")), -10005);
    EXPECT_EQ(errorOfSaving(100, folder.Path("missing/a")), -10008);
    EXPECT_TRUE(folder.Files().empty());
    if (SmallDisk::IsAvailable()) {
        const SmallDisk disk;
        const FullDisk full(disk, 500);
        EXPECT_EQ(errorOfSaving(100000, disk.Path("fails_in_the_write")), -10008);
        EXPECT_EQ(errorOfSaving(501, disk.Path("fails_in_the_close")), -10008);
        EXPECT_TRUE(disk.Files().empty());
    }
}

}  // namespace
}  // namespace dvrlink::test

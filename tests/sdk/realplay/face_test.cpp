#include "sdk/stream_fixture.h"

namespace dvrlink::test {
namespace {

struct FaceMessage {
    DvrHandle face;
    uint32_t camera;
    uint32_t kind;
    Bytes data;

    bool operator==(const FaceMessage&) const = default;
};

void Collect(DvrHandle face, uint32_t camera, uint32_t kind, const uint8_t* data, uint32_t length,
             void* user) {
    static_cast<Collector<FaceMessage>*>(user)->Add({face, camera, kind, ToBytes(data, length)});
}

Bytes Picture(uint32_t length) {
    return Concat({{{0, 0, 1, 0xFA}}, Words({0, 0, length}), PatternBytes(length, length)});
}

std::vector<Bytes> Cut(const Bytes& whole, size_t size) {
    std::vector<Bytes> pieces;
    for (size_t offset = 0; offset < whole.size(); offset += size) {
        pieces.push_back(ReadBytes(whole, offset, std::min(size, whole.size() - offset)));
    }
    return pieces;
}

TEST(Face, RunsOnceForADeviceAndSendsItsRequestsByteForByte) {
    const auto request = [](uint16_t command, uint32_t id, uint32_t operation) {
        return RequestBytes(command, id, 0, Words({operation, 0, 4, 0, 0}));
    };
    Session session;
    const DvrHandle face = NET_SDK_FaceDetectMsg(session.login, nullptr, nullptr);
    ASSERT_GT(face, 5000U);
    PlantError(session.login);
    EXPECT_EQ(ErrorOf(NET_SDK_FaceDetectMsg(session.login, nullptr, nullptr)), -11200);
    EXPECT_EQ(ErrorOf(NET_SDK_StopRealPlay(face)), -10003);
    EXPECT_NE(OpenView(session.login), 0U) << "camera channel 0 stays free";
    session.device.FaceLink()->Send({.command = 1415, .body = Picture(10)});

    EXPECT_EQ(NET_SDK_StopFaceMsg(face), 1);
    EXPECT_EQ(ErrorOf(NET_SDK_StopFaceMsg(face)), -10007);
    EXPECT_TRUE(session.device.FaceLink()->WaitClosed());
    EXPECT_EQ(session.device.WaitFor(1413).raw, request(1413, 0, 2));
    EXPECT_EQ(session.device.WaitFor(1410, 0).raw, request(1410, 1, 0));
    EXPECT_EQ(session.device.WaitFor(1410, 2).raw, request(1410, 0, 1));

    const DvrHandle again = NET_SDK_FaceDetectMsg(session.login, nullptr, nullptr);
    EXPECT_EQ(session.device.WaitFor(1410, 3).raw, request(1410, 3, 0));
    NET_SDK_Logout(session.login);
    EXPECT_EQ(session.device.WaitFor(1410, 5).raw, request(1410, 0, 1));
    EXPECT_EQ(ErrorOf(NET_SDK_StopFaceMsg(again)), -10007);
}

TEST(Face, JoinsPicturesAndDropsBrokenOnes) {
    const Bytes picture = Picture(100);
    const Bytes largest = Picture(1048560);
    const struct {
        const char* name;
        std::vector<Bytes> frames;
        std::vector<Bytes> delivered;
    } cases[] = {
        {"one frame", {picture}, {picture}},
        {"three frames", Cut(picture, 50), {picture}},
        {"a head in pieces", Cut(picture, 5), {picture}},
        {"a bare head", {Picture(0)}, {Picture(0)}},
        {"1 MB", Cut(largest, 300000), {largest}},
        {"one byte more", Cut(Picture(1048561), 300000), {}},
        {"a length that wraps", {Concat({ReadBytes(picture, 0, 12), Words({0xFFFFFFF4, 0})}), Bytes(8)}, {}},
        {"no start", {PatternBytes(116), {}}, {}},
        {"too long at once", {Concat({picture, Bytes(1)})}, {}},
        {"too long later", {ReadBytes(picture, 0, 100), Bytes(17), Bytes(16)}, {}},
        {"cut off by the next", {ReadBytes(picture, 0, 50), picture}, {picture}},
    };
    Collector<FaceMessage> messages;
    Session session;
    const DvrHandle face = NET_SDK_FaceDetectMsg(session.login, Collect, &messages);
    for (const auto& [name, frames, delivered] : cases) {
        std::vector<FaceMessage> expected;
        for (const Bytes& data : delivered) {
            expected.push_back({face, 3, 0, data});
        }
        for (const Bytes& body : frames) {
            session.device.FaceLink()->Send({.camera = 3, .command = 1415, .body = body});
        }
        expected.push_back({face, 200, 0, Picture(7)});
        session.device.FaceLink()->Send({.camera = 200, .command = 1415, .body = Picture(7)});
        EXPECT_TRUE(messages.WaitFor(expected.size()) == expected) << name;
        messages.Clear();
    }
}

TEST(Face, PassesCompressedDataOnFrameByFrameEvenInsideAPicture) {
    Collector<FaceMessage> messages;
    Session session;
    const DvrHandle face = NET_SDK_FaceDetectMsg(session.login, Collect, &messages);
    const LinkPtr link = session.device.FaceLink();
    const std::vector<Bytes> halves = Cut(Picture(100), 58);
    link->Send({.command = 1415, .body = halves[0]});
    for (const Bytes& body : {Bytes{0, 0, 1}, Bytes(), halves[0]}) {
        link->Send({.mark1 = 'L', .mark2 = 'Z', .camera = 2, .command = 1415, .body = body});
    }
    link->Send({.command = 1415, .body = halves[1]});
    const std::vector<FaceMessage> expected = {
        {face, 2, 1, {0, 0, 1}}, {face, 2, 0, halves[0]}, {face, 0, 0, Picture(100)}};
    EXPECT_TRUE(messages.WaitFor(3) == expected);
}

TEST(Face, ARefusedStartIsUndone) {
    Session session;
    for (const auto& [command, error] : {std::pair<uint16_t, int>{1413, -11502}, {1410, -11318}}) {
        session.device.Refuse(command, 112);
        EXPECT_EQ(ErrorOf(NET_SDK_FaceDetectMsg(session.login, nullptr, nullptr)), error);
        EXPECT_TRUE(session.device.FaceLink()->WaitClosed());
        session.device.Restore(command);
    }
    EXPECT_EQ(session.device.WaitFor(1410, 1).Payload(), Words({1, 0, 4, 0, 0}));
    EXPECT_NE(NET_SDK_FaceDetectMsg(session.login, nullptr, nullptr), 0U);
}

TEST(Face, TheStopWaitsForTheRunningCallback) {
    const FaceMsgCallBack block = [](DvrHandle, uint32_t, uint32_t, const uint8_t*, uint32_t, void* user) {
        static_cast<Blocker*>(user)->Block();
    };
    Blocker blocker;
    Session session;
    const DvrHandle face = NET_SDK_FaceDetectMsg(session.login, block, &blocker);
    session.device.FaceLink()->Send({.command = 1415, .body = Picture(1)});
    EXPECT_TRUE(blocker.IsAwaitedBy([&] { return NET_SDK_StopFaceMsg(face); }));
}

}  // namespace
}  // namespace dvrlink::test

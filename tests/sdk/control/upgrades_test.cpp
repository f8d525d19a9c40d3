#include <filesystem>
#include <future>

#include "sdk/control/control_frames.h"
#include "sdk/stream_fixture.h"
#include "support/collector.h"
#include "support/latch.h"
#include "support/scoped_code_page.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

using Event = std::pair<uint32_t /*value*/, uint32_t /*code*/>;
using Events = std::vector<Event>;

constexpr Event kDone = {0, 0xFFFFFFFF};
constexpr Event kFailed = {0, 0xFFFFFFFE};
constexpr uint32_t kPiece = 32768;

/// One of the ways to send a file.
struct Form {
    uint16_t start;
    uint16_t data;
};

constexpr Form kFirmware = {1520, 1522};
constexpr Form kFrontEnd = {1672, 1674};
constexpr Form kMusic = {1902, 1902};
constexpr Form kForms[] = {kFirmware, kFrontEnd, kMusic};

/// A session with a file to send, and a host that records its events.
struct Rig {
    explicit Rig(size_t fileSize = 70000) : content(PatternBytes(fileSize)) {
        WriteWholeFile(path, content);
        music.description = {.bytes = {1, 2, 3, 4, 5, 6, 7, 8}, .name = "bell"};
        path.copy(music.path, sizeof music.path - 1);
    }

    static void OnEvent(DvrHandle login, DvrHandle upgrade, uint32_t value, uint32_t code, void* user) {
        Rig& rig = *static_cast<Rig*>(user);
        EXPECT_EQ(login, rig.s.login);
        if (rig.inCallback) {
            rig.inCallback(upgrade, {value, code});
        }
        rig.events.Add({value, code});
    }

    DvrHandle Start(const Form& form, uint32_t kind = 7) {
        if (form.start == kMusic.start) {
            return NET_SDK_UpGradeMusicFile(s.login, &music, OnEvent, this);
        }
        const auto start = form.start == kFirmware.start ? NET_SDK_Upgrade : NET_SDK_Front_Upgrade;
        return start(s.login, path.c_str(), kind, OnEvent, this, 3);
    }

    DvrHandle StartPushed(uint32_t total) { return NET_SDK_StartUpgrade(s.login, total, 7, OnEvent, this); }
    int32_t Push(DvrHandle upgrade, uint32_t size) const {
        return NET_SDK_SendUpgradeData(upgrade, content.data(), size);
    }

    /// Grants the start, and answers the pieces before number `piece` with success and that one with
    /// `status`, or not at all where that is 0.
    void AnswerPiece(const Form& form, uint32_t piece, uint32_t status) {
        s.device.On(form.data, [=](const Request& request) {
            if (!request.IsFilePiece() || request.requestId < piece) {
                request.Reply();
            } else if (status != 0 && request.requestId == piece) {
                request.ReplyStatus(status);
            }
        });
    }

    void Tell(uint16_t command, uint32_t status) const {
        s.device.CommandLink()->Send({.command = command, .body = EncodeReply({.status = status})});
    }

    /// The pieces and end frames that were sent so far.
    std::vector<Bytes> Frames() const {
        Settle(s.login);
        std::vector<Bytes> frames;
        for (const Request& request : s.device.Requests(&Request::IsFilePiece)) {
            frames.push_back(request.raw);
        }
        return frames;
    }

    Bytes Piece(const Form& form, uint32_t id, size_t offset, size_t size) const {
        const Bytes bytes = ReadBytes(content, offset, size);
        return FirstSessionFrame({.requestId = id,
                                  .endFlag = size == 0,
                                  .command = form.data,
                                  .body = form.data == kMusic.data ? SubTyped(3, 0, bytes) : bytes});
    }
    Bytes End(const Form& form, uint32_t id) const { return Piece(form, id, 0, 0); }

    const TempFolder folder;
    const std::string path = folder.Path("image.bin");
    const Bytes content;
    DvrMusicFile music{};
    Collector<Event> events;
    std::function<void(DvrHandle, Event)> inCallback;
    Session s;
};

TEST(Upgrades, AFileReachesTheDeviceByteForByte) {
    for (const Form& form : kForms) {
        for (const uint32_t size : {70000U, 65536U, 0U}) {
            SCOPED_TRACE(testing::Message() << form.start << " with " << size);
            Rig rig(size);
            const DvrHandle upgrade = rig.Start(form);
            std::vector<Bytes> frames;
            Events events;
            for (uint32_t sent = 0; sent < size; sent += kPiece) {
                frames.push_back(rig.Piece(form, sent / kPiece, sent, std::min(kPiece, size - sent)));
                events.emplace_back(size, std::min(sent + kPiece, size));
            }
            frames.push_back(rig.End(form, static_cast<uint32_t>(frames.size())));
            events.push_back(kDone);

            EXPECT_EQ(rig.events.WaitFor(events.size()), events);
            EXPECT_EQ(NET_SDK_GetUpgradeState(upgrade), 1);
            EXPECT_EQ(NET_SDK_CloseUpgradeHandle(upgrade), 1);
            EXPECT_EQ(rig.Frames(), frames);

            const bool isMusic = form.start == kMusic.start;
            const Bytes description =
                ByteWriter().U32(0x04030201).U32(0x08070605).U32(size).Text("bell", 64).Take();
            const Bytes body = isMusic ? SubTyped(2, 0, description) : SubTyped(0, 3, Words({0, 7}));
            EXPECT_EQ(rig.s.device.WaitFor(form.start).raw,
                      FirstSessionFrame({.command = form.start, .body = body}));
            EXPECT_EQ(rig.music.description.fileSize, isMusic ? size : 0);
        }
    }
}

TEST(Upgrades, PushedPiecesAreNumberedAndEndedForEachUpgrade) {
    Rig rig;
    std::vector<Bytes> frames;
    for (size_t round = 1; round <= 2; ++round) {
        const DvrHandle upgrade = rig.StartPushed(40001);
        EXPECT_EQ(NET_SDK_GetUpgradeState(upgrade), 0);
        EXPECT_EQ(rig.Push(upgrade, 0), 0);
        EXPECT_EQ(NET_SDK_SendUpgradeData(upgrade, nullptr, 1), -1);
        EXPECT_EQ(rig.Push(upgrade, 1), 1);
        EXPECT_EQ(rig.Push(upgrade, 40000), 40000);
        EXPECT_EQ(rig.events.WaitFor(round), Events(round, kDone));
        frames.insert(frames.end(), {rig.Piece(kFirmware, 0, 0, 1), rig.Piece(kFirmware, 1, 0, 40000),
                                     rig.End(kFirmware, 2)});
    }
    EXPECT_EQ(rig.Frames(), frames);
    EXPECT_EQ(rig.s.device.WaitFor(1520).raw,
              FirstSessionFrame({.command = 1520, .body = SubTyped(0, 0, Words({0, 7}))}));
}

TEST(Upgrades, ARefusedPushIsNotAnsweredByAnEarlierAcknowledgementAndDoesNotCount) {
    Rig rig;
    const DvrHandle upgrade = rig.StartPushed(20);
    rig.AnswerPiece(kFirmware, 0, 533);
    rig.Tell(1523, 100);
    Settle(rig.s.login);
    EXPECT_EQ(rig.Push(upgrade, 10), -1);
    EXPECT_EQ(NET_SDK_GetLastError(), -11551);
    EXPECT_EQ(rig.events.WaitFor(1), Events{kFailed});

    rig.s.device.Restore(1522);
    EXPECT_EQ(rig.Push(upgrade, 10), 10);
    EXPECT_EQ(rig.Frames().size(), 2U);
    EXPECT_EQ(rig.Push(upgrade, 10), 10);
    EXPECT_EQ(rig.Frames().back(), rig.End(kFirmware, 3));
}

TEST(Upgrades, AServerUpgradeReportsWhatTheDeviceSaysFromItsFirstWord) {
    Rig rig;
    const Bytes offer = PatternBytes(1188);
    rig.s.device.Answer(1654, offer);
    DvrServerUpgrade record{};
    EXPECT_EQ(NET_SDK_CheckUpgradeFromServer(rig.s.login, &record, 20000), 0);
    EXPECT_EQ(RecordBytes(record), offer);
    EXPECT_EQ(rig.s.device.WaitFor(1654).body, SubTyped(0, 0));

    rig.s.device.On(1666, [](const Request& request) {
        Bytes burst = EncodeFrame(request.ReplyFrame(EncodeReply({})));
        for (const uint32_t status : {1, 99, 0, 100, 101, 200, 201, 600, 515}) {
            burst = Concat(
                {burst, FirstSessionFrame({.command = 1658, .body = EncodeReply({.status = status})})});
        }
        request.link->SendRaw(Concat({burst, FirstSessionFrame({.command = 1658, .body = Words({0, 512})})}));
    });
    Collector<std::pair<DvrHandle, int32_t>> states;
    rig.inCallback = [&](DvrHandle upgrade, Event) {
        states.Add({upgrade, NET_SDK_GetUpgradeState(upgrade)});
    };
    const DvrHandle upgrade = NET_SDK_StartUpgradeFromServer(rig.s.login, &record, Rig::OnEvent, &rig);
    EXPECT_TRUE(rig.Frames().empty());
    EXPECT_EQ(rig.s.device.WaitFor(1666).body, SubTyped(0, 0, offer));
    EXPECT_EQ(rig.events.Items(), (Events{{0xFFFFFFFF, 1}, {0xFFFFFFFF, 99}, {100, 1}, {100, 100}, kDone}));
    EXPECT_EQ(states.WaitFor(1).at(0), std::pair(upgrade, 2));
}

TEST(Upgrades, TheStateFollowsTheDeviceWithoutACallback) {
    Rig rig;
    const DvrHandle upgrade = NET_SDK_StartUpgrade(rig.s.login, 10, 0, nullptr, nullptr);
    for (const uint32_t refusal : {512, 513, 514, 516, 532, 533, 534}) {
        for (const auto& [status, state] : {std::pair(37U, 2), std::pair(refusal, 3), std::pair(515U, 1)}) {
            rig.Tell(refusal % 2 == 0 ? 1524 : 1676, status);
            Settle(rig.s.login);
            EXPECT_EQ(NET_SDK_GetUpgradeState(upgrade), state) << status;
        }
    }
}

TEST(Upgrades, KindOneMarksTheFramesUntilAStartOfAnotherKind) {
    for (const uint32_t kind : {1, 2}) {
        Rig rig(10);
        rig.Start(kFrontEnd, kind);
        rig.events.WaitFor(2);
        const DvrServerUpgrade record{};
        NET_SDK_CheckUpgradeFromServer(rig.s.login, nullptr, 20000);
        NET_SDK_StartUpgradeFromServer(rig.s.login, &record, nullptr, nullptr);
        for (const uint16_t command : std::array<uint16_t, 4>{1672, 1674, 1654, 1666}) {
            EXPECT_EQ(ReadBytes(rig.s.device.WaitFor(command).raw, 2, 2),
                      kind == 1 ? ToBytes("AI") : Bytes(2));
        }
    }
}

TEST(Upgrades, ARefusedStartFailsAndLeavesARunningTransferAlone) {
    Rig rig;
    const DvrHandle running = rig.StartPushed(20);
    for (const Form& form : kForms) {
        rig.s.device.Refuse(form.start, 531);
        EXPECT_EQ(rig.Start(form), 0U);
        EXPECT_EQ(NET_SDK_GetLastError(), -11550);
    }
    EXPECT_EQ(rig.StartPushed(20), 0U);
    rig.s.device.Refuse(1666, 102);
    const DvrServerUpgrade record{};
    EXPECT_EQ(NET_SDK_StartUpgradeFromServer(rig.s.login, &record, nullptr, nullptr), UINT64_MAX);
    EXPECT_EQ(NET_SDK_GetLastError(), -11001);

    EXPECT_TRUE(rig.Frames().empty());
    EXPECT_EQ(rig.Push(running, 10), 10);
}

TEST(Upgrades, WhatCannotBeSentIsRefusedBeforeAnyRequest) {
    Rig rig;
    const DvrHandle login = rig.s.login;
    const auto expectFailure = [](DvrHandle upgrade, int32_t error) {
        EXPECT_EQ(upgrade, 0U);
        EXPECT_EQ(NET_SDK_GetLastError(), error);
        NET_SDK_GetUpgradeState(0);
    };
    expectFailure(rig.StartPushed(0x80000000), -10002);
    DvrMusicFile music{};
    expectFailure(NET_SDK_UpGradeMusicFile(login, &music, nullptr, nullptr), -10002);
    music = rig.music;
    std::ranges::fill(music.description.name, 'a');
    expectFailure(NET_SDK_UpGradeMusicFile(login, &music, nullptr, nullptr), -10003);

    std::filesystem::resize_file(rig.path, 0x80000000);
    for (const Form& form : kForms) {
        expectFailure(rig.Start(form), -10002);
    }
    std::filesystem::remove(rig.path);
    for (const Form& form : kForms) {
        expectFailure(rig.Start(form), -10008);
    }
    Settle(login);
    EXPECT_EQ(rig.s.device.WaitFor(1572).requestId, 0U);
}

TEST(Upgrades, AMusicNameMayFillItsFieldInUtf8) {
    const ScopedCodePage codePage(ScopedCodePage::Gbk);
    if (!codePage.IsActive()) {
        GTEST_SKIP() << ScopedCodePage::kUnavailable;
    }
    Rig rig(0);
    const std::string stem(61, 'a');
    (stem + "\xD6\xD0").copy(rig.music.description.name, 64);
    EXPECT_NE(rig.Start(kMusic), 0U);
    EXPECT_EQ(ReadText(rig.s.device.WaitFor(1902).Payload(), 12, 64), stem + "\xE4\xB8\xAD");

    (stem.substr(2) + "\xD6\xD0\xD6\xD0").copy(rig.music.description.name, 64);
    EXPECT_EQ(rig.Start(kMusic), 0U);
}

TEST(Upgrades, ARefusedPieceEndsTheTransfer) {
    for (const Form& form : kForms) {
        Rig rig;
        rig.AnswerPiece(form, 1, 513);
        const DvrHandle upgrade = rig.Start(form);
        EXPECT_EQ(rig.events.WaitFor(4), (Events{{70000, 32768}, {70000, 65536}, kFailed, kFailed}));
        EXPECT_EQ(NET_SDK_GetUpgradeState(upgrade), 3);
        NET_SDK_CloseUpgradeHandle(upgrade);
        EXPECT_EQ(rig.Frames().size(), 2U);
    }
}

TEST(Upgrades, ARefusedLastPieceIsNeverCalledComplete) {
    for (const uint32_t refusal : {512, 513}) {
        for (const Form& form : kForms) {
            SCOPED_TRACE(testing::Message() << form.start << " refused with " << refusal);
            Rig rig;
            rig.AnswerPiece(form, 2, refusal);
            const DvrHandle upgrade = rig.Start(form);
            EXPECT_EQ(rig.events.WaitFor(5),
                      (Events{{70000, 32768}, {70000, 65536}, {70000, 70000}, kFailed, kFailed}));
            EXPECT_EQ(NET_SDK_CloseUpgradeHandle(upgrade), 1);
            EXPECT_EQ(rig.Frames().size(), 3U);
        }
        Rig rig;
        rig.AnswerPiece(kFirmware, 1, refusal);
        const DvrHandle upgrade = rig.StartPushed(20);
        EXPECT_EQ(rig.Push(upgrade, 10), 10);
        EXPECT_EQ(rig.Push(upgrade, 10), -1);
        EXPECT_EQ(NET_SDK_CloseUpgradeHandle(upgrade), 1);
        EXPECT_EQ(rig.Frames(),
                  (std::vector{rig.Piece(kFirmware, 0, 0, 10), rig.Piece(kFirmware, 1, 0, 10)}));
    }
}

TEST(Upgrades, AFileThatShrinksOrVanishesIsNeverCalledComplete) {
    for (const bool vanishes : {false, true}) {
        Rig rig;
        rig.s.device.On(1520, [&](const Request& request) {
            if (vanishes) {
                std::filesystem::remove(rig.path);
            } else {
                std::filesystem::resize_file(rig.path, 100);
            }
            request.Reply();
        });
        const DvrHandle upgrade = rig.Start(kFirmware);
        const Events expected = vanishes ? Events{kFailed} : Events{{70000, 100}, kFailed};
        EXPECT_EQ(rig.events.WaitFor(expected.size()), expected);
        NET_SDK_CloseUpgradeHandle(upgrade);
        EXPECT_EQ(rig.Frames().size(), vanishes ? 0U : 1U);
    }
}

TEST(Upgrades, CloseSendsTheEndFrameOnlyAfterTheLastPiece) {
    for (const Form& form : kForms) {
        for (const uint32_t unanswered : {1, 2}) {
            Rig rig;
            rig.AnswerPiece(form, unanswered, 0);
            const DvrHandle upgrade = rig.Start(form);
            rig.events.WaitFor(unanswered + 1);
            EXPECT_EQ(rig.Push(upgrade, 10), -1);
            EXPECT_EQ(NET_SDK_CloseUpgradeHandle(upgrade), 1);

            rig.Tell(1524, 515);
            EXPECT_EQ(rig.Frames().size(), unanswered == 2 ? 4U : 2U);
            EXPECT_EQ(rig.Frames().back(),
                      unanswered == 2 ? rig.End(form, 0) : rig.Piece(form, 1, kPiece, kPiece));
            EXPECT_EQ(rig.events.Size(), unanswered + 1);

            EXPECT_EQ(NET_SDK_CloseUpgradeHandle(upgrade), 0);
            EXPECT_EQ(NET_SDK_GetLastError(), -10003);
            EXPECT_EQ(NET_SDK_GetUpgradeState(upgrade), -10003);
            EXPECT_EQ(rig.Push(upgrade, 10), -10003);
        }
    }
}

TEST(Upgrades, CloseLogoutAndCleanupEndAWaitingPush) {
    const std::function<void(DvrHandle, DvrHandle)> endings[] = {
        [](DvrHandle, DvrHandle upgrade) { NET_SDK_CloseUpgradeHandle(upgrade); },
        [](DvrHandle login, DvrHandle) { NET_SDK_Logout(login); },
        [](DvrHandle, DvrHandle) { NET_SDK_Cleanup(); },
    };
    for (const auto& end : endings) {
        Rig rig;
        rig.s.device.Ignore(1522);
        const DvrHandle upgrade = rig.StartPushed(10);
        auto push = std::async(std::launch::async, [&] {
            const int32_t result = rig.Push(upgrade, 10);
            return std::pair(result, NET_SDK_GetLastError());
        });
        rig.s.device.WaitFor(1522);
        end(rig.s.login, upgrade);
        EXPECT_EQ(push.get(), std::pair(-1, -11201));
        EXPECT_EQ(rig.s.device.WaitFor(1522, 1).raw, rig.End(kFirmware, 0));
        EXPECT_EQ(NET_SDK_GetUpgradeState(upgrade), -10003);
    }
}

// Each piece is answered with progress first, so the other thread is waiting for its turn at the callback.
TEST(Upgrades, TheCallbackMayCloseOrLogOutOnEitherThread) {
    for (const Event& last : Events{{70000, 32768}, {100, 50}}) {
        for (const bool logOut : {false, true}) {
            Rig rig;
            rig.s.device.On(1522, [](const Request& request) {
                request.Reply();
                request.ReplyStatus(150);
            });
            rig.inCallback = [&](DvrHandle upgrade, Event event) {
                if (event == last) {
                    rig.s.device.WaitFor(1522);
                    EXPECT_EQ(logOut ? NET_SDK_Logout(rig.s.login) : NET_SDK_CloseUpgradeHandle(upgrade), 1);
                }
            };
            const DvrHandle upgrade = rig.Start(kFirmware);
            rig.events.WaitUntil(
                [&](const Events& events) { return !events.empty() && events.back() == last; });
            EXPECT_EQ(NET_SDK_GetUpgradeState(upgrade), -10003);
            NET_SDK_Cleanup();
            EXPECT_EQ(rig.events.Items().back(), last);
        }
    }
}

TEST(Upgrades, CloseWaitsForTheRunningCallback) {
    for (const bool onSender : {true, false}) {
        Latch entered(1);
        Rig rig;
        rig.inCallback = [&](DvrHandle upgrade, Event) {
            entered.CountDown();
            EXPECT_TRUE(Eventually([&] { return NET_SDK_GetUpgradeState(upgrade) == -10003; }));
        };
        rig.s.device.Ignore(1522);
        const DvrHandle upgrade = onSender ? rig.Start(kFirmware) : rig.StartPushed(10);
        if (!onSender) {
            rig.Tell(1524, 37);
        }
        entered.Wait();
        EXPECT_EQ(NET_SDK_CloseUpgradeHandle(upgrade), 1);
        EXPECT_EQ(rig.events.Size(), 1U);
    }
}

// Both hold on to the channel: the close has taken the handle, and the logout finds the channel on the
// device.
TEST(Upgrades, ALogoutThatOverlapsACloseWaitsForTheCallbackToo) {
    Blocker sender;
    Rig rig;
    rig.inCallback = [&](DvrHandle, Event) { sender.Block(); };
    const DvrHandle upgrade = rig.Start(kFirmware);
    ASSERT_TRUE(sender.WaitEntered());
    const std::jthread closer(NET_SDK_CloseUpgradeHandle, upgrade);
    ASSERT_TRUE(Eventually([&] { return NET_SDK_GetUpgradeState(upgrade) == -10003; }));
    EXPECT_TRUE(sender.IsAwaitedBy([&] { return NET_SDK_Logout(rig.s.login); }));
}

TEST(Upgrades, NoneOutlivesALogoutThatRacesWithItsStart) {
    for (size_t round = 0; round < 20; ++round) {
        Rig rig;
        auto starts = std::async(std::launch::async, [&] {
            std::vector<DvrHandle> upgrades;
            while (const DvrHandle upgrade = rig.Start(kFirmware)) {
                upgrades.push_back(upgrade);
            }
            return upgrades;
        });
        rig.s.device.WaitFor(1520, round % 4);
        NET_SDK_Logout(rig.s.login);
        for (const DvrHandle upgrade : starts.get()) {
            EXPECT_EQ(NET_SDK_GetUpgradeState(upgrade), -10003);
        }
    }
}

}  // namespace
}  // namespace dvrlink::test

#include <string>
#include <vector>

#include "config/config_fixture.h"

namespace dvrlink::test {
namespace {

using UserConfig = ConfigFixture;
using Names = std::vector<std::string>;

constexpr uint32_t kUserConfigSize = 921364;

Bytes NameSlots(const Names& names) {
    ByteWriter writer;
    for (const std::string& name : names) {
        writer.Text(name, 32);
    }
    return writer.PadTo(256 * 32).Take();
}

Bytes Texts(const Names& texts) {
    return ReadBytes(NameSlots(texts), 0, texts.size() * 32);
}

Bytes RightSet(bool legacy, const std::vector<uint32_t>& ids, uint8_t flag = 1) {
    Bytes set(legacy ? 344 : 32);
    for (const uint32_t id : ids) {
        legacy ? set[id * 4] = flag : set[id / 8] |= static_cast<uint8_t>(1 << id % 8);
    }
    return set;
}

Bytes HostGroup(const Names& rights, uint32_t count) {
    return Concat({Words({count}), Texts({"group", "note"}), NameSlots(rights)});
}

const Bytes kPassword = ByteWriter().Text("abc", 4).Raw(Letters(28)).Take();

Bytes HostUser(const Names& rights, uint8_t firstFlag, uint32_t digestWord = 0, uint8_t sendDigestWord = 0) {
    ByteWriter user;
    user.U32(static_cast<uint32_t>(rights.size()))
        .Raw(NameSlots(rights))
        .Raw(Texts({"user", "two", "three"}));
    return user.Raw(kPassword)
        .U8(firstFlag)
        .U8(1)
        .Zeros(2)
        .U32(digestWord)
        .U8(sendDigestWord)
        .Zeros(3)
        .Take();
}

Bytes WireUser(bool legacy, const Bytes& rights, const Bytes& password, const Bytes& flags) {
    return Concat({rights, Texts({"user", "two", "three"}), password, Bytes(legacy ? 0 : 84), flags});
}

TEST_F(UserConfig, EveryRightHasItsNumberInBothLayouts) {
    for (const bool legacy : {false, true}) {
        Names names = {"ShutDown",     "ChannelTitle",  "RecordConfig", "Backup",     "StorageManager",
                       "Account",      "SysInfo",       "QueryLog",     "DelLog",     "SysUpgrade",
                       "AutoMaintain", "GeneralConfig", "EncodeConfig", "CommConfig", "NetConfig",
                       "AlarmConfig",  "VideoConfig",   "PtzConfig",    "PTZControl", "DefaultConfig",
                       "Talk_01",      "DigitalManager"};
        for (const std::string kind : {"Monitor_", "Replay_"}) {
            for (int number = 101; number <= (legacy ? 132 : 164); ++number) {
                names.push_back(kind + std::to_string(number).substr(1));
            }
        }
        ConfigDevice device({.legacy = legacy});
        for (uint32_t id = 0; id < names.size(); ++id) {
            ASSERT_EQ(device.Set(5, kAll, HostGroup({names[id]}, 1)), 1);
            EXPECT_EQ(device.TakeRequest().Payload(),
                      Concat({RightSet(legacy, {id}), Texts({"group", "note"})}))
                << names[id];
        }
        device.Answer(1470, Bytes(legacy ? 344 : 32, 0xFF));
        EXPECT_TRUE(SameBytes(ReadBytes(device.Get(1, kAll, kUserConfigSize).record, 0, 8196),
                              Concat({Words({legacy ? 86u : 150u}), NameSlots(names)})));
    }
}

TEST_F(UserConfig, WritesInBothLayouts) {
    const Names rights = {"Replay_01", "shutdown", "Monitor_33", "Backup", "Backup"};
    const Bytes old = Texts({"old"});
    const Bytes digest = Texts({"LkM7s2Ht"});
    for (const bool legacy : {false, true}) {
        const Bytes set = legacy ? RightSet(true, {3, 54}) : RightSet(false, {3, 54, 86});
        const Bytes group = Concat({set, Texts({"group", "note"})});
        const Bytes flags = Words({7, 1});
        struct Case {
            uint32_t id;
            Bytes host;
            uint16_t command;
            Bytes body;
        };
        const Case cases[] = {
            {5, HostGroup(rights, 1000), 1476, group},
            {5, HostGroup({"Backup", "Account"}, 1), 1476,
             Concat({RightSet(legacy, {3}), Texts({"group", "note"})})},
            {6, Concat({old, HostGroup(rights, 5)}), 1478, Concat({group, old})},
            {7, HostGroup(rights, 5), 1480, Texts({"note"})},
            {2, HostUser(rights, 7), 1482, WireUser(legacy, set, digest, flags)},
            {2, HostUser(rights, 7, 9, 1), 1482, Concat({Words({9}), WireUser(legacy, set, digest, flags)})},
            {2, HostUser(rights, 7, 0, 1), 1482,
             Concat({Words({0}), WireUser(legacy, set, kPassword, flags)})},
            {3, Concat({old, HostUser(rights, 7, 9, 1)}), 1484,
             Concat(
                 {legacy ? WireUser(true, set, kPassword, flags) : WireUser(false, set, Bytes(32), Bytes(8)),
                  old})},
            {4, HostUser(rights, 7), 1486, Texts({"three"})},
            {8, Concat({Words({6}), Texts({"a"}), kPassword, Letters(32)}), 1488,
             Concat({Words({6}), Texts({"a", "abc"}), Letters(32)})},
        };
        ConfigDevice device({.legacy = legacy});
        for (const Case& test : cases) {
            SCOPED_TRACE("id " + std::to_string(test.id) + (legacy ? ", legacy" : ""));
            ASSERT_EQ(device.Set(test.id, 3, test.host), 1);
            const Request request = device.TakeRequest();
            EXPECT_TRUE(
                SameBytes(request.raw, FrameOf(test.command, request.requestId,
                                               Concat({Words({device.kFirstSession, 0, 0}), test.body}))));
        }
    }
}

TEST_F(UserConfig, ReadsEitherLayoutWhateverTheDeviceAnnounced) {
    ConfigDevice device;
    for (const bool legacy : {false, true}) {
        const Bytes set = RightSet(legacy, {0, 22, 85}, 7);
        const Names names = {"ShutDown", "Monitor_01", legacy ? "Replay_32" : "Monitor_64"};
        ByteWriter groups;
        ByteWriter users;
        groups.U32(3);
        users.U32(33);
        for (int i = 0; i < 32; ++i) {
            groups.Raw(set).Raw(Texts({"group", "note"}));
            users.Raw(WireUser(legacy, set, kPassword, Words({i == 31 ? 0x700u : 0u, 1})));
        }
        device.Answer(1470, set);
        device.Answer(1474, groups.Take());
        device.Answer(1472, users.Take());

        ByteWriter expected;
        expected.U32(3).Raw(NameSlots(names)).U32(3);
        expected.Raw(HostGroup(names, 3))
            .Raw(HostGroup(names, 3))
            .Raw(HostGroup(names, 3))
            .PadTo(421200)
            .U32(32);
        for (int i = 0; i < 32; ++i) {
            expected.Raw(HostUser(names, i == 31));
        }
        const ReadOutcome read = device.Get(1, kAll, kUserConfigSize);
        EXPECT_EQ(read.result, 1);
        EXPECT_EQ(read.returned, kUserConfigSize);
        EXPECT_TRUE(SameBytes(read.record, expected.PadTo(kUserConfigSize).Take()));
    }
    const std::vector<Request> requests = device.Received();
    const uint16_t order[] = {1470, 1474, 1472};
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_EQ(requests.at(i).raw, FrameOf(order[i], requests[i].requestId, {}));
    }

    device.Answer(1472, Bytes(8067));
    const ReadOutcome partial = device.Get(1, kAll, kUserConfigSize);
    EXPECT_EQ(partial.result, -1);
    EXPECT_EQ(ReadU32(partial.record, 8196), 3u) << "what came before stays";
    device.Refuse(1474, 107);
    EXPECT_EQ(device.Get(1, kAll, kUserConfigSize).result, -11300);
}

}  // namespace
}  // namespace dvrlink::test

#include "config/command_map.h"

#include "config/config_commands.h"
#include "config/table.h"

namespace dvrlink {
namespace {

/// The sizes that a host's record may have.
struct Sizes {
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t third = 0;
    uint32_t upTo = 0;  // every size from 1 to this one
    bool any = false;

    constexpr bool operator==(const Sizes&) const = default;

    constexpr bool Admits(size_t size) const {
        return any || (size != 0 && (size == first || size == second || size == third || size <= upTo));
    }
};
constexpr Sizes kAnySize{.any = true};
constexpr Sizes kShortText{.upTo = 255};

enum Routes { kRead, kWrite, kBoth };

/// Stands for the pair of commands that write and read a configuration type.
constexpr uint16_t kConfig = kCmdSetConfig;
/// The id is known but has no request of its own, so the request builder refuses it.
constexpr uint16_t kNoCommand = 0;

struct CommandRow {
    DevConfigCommand id;
    Routes routes;
    uint16_t command;
    uint32_t subType;
    Sizes oneChannel;
    Sizes allChannels{};  // left out where the channel makes no difference
};

constexpr CommandRow kConfigMap[] = {
    {2, kWrite, kCmdAddUser, 0, {8336}},
    {3, kWrite, kCmdModifyUser, 0, {8368}},
    {4, kWrite, kCmdDeleteUser, 0, {8336}},
    {5, kWrite, kCmdAddGroup, 0, {8260}},
    {6, kWrite, kCmdModifyGroup, 0, {8292}},
    {7, kWrite, kCmdDeleteGroup, 0, {8260}},
    {8, kWrite, kCmdUserTexts, 0, {100}},
    {17, kRead, kCmdGetInfo, 0, {408}},
    {19, kBoth, kConfig, 0, {396}, {64 * 396}},
    {20, kBoth, kConfig, 15, {144}},
    {21, kBoth, kConfig, 25, {60}, {64 * 60}},
    {22, kBoth, kConfig, 24, {52}, {2 * 52}},
    {23, kBoth, kConfig, 3, {1552}, {64 * 1552}},
    {24, kBoth, kConfig, 4, {2132}, {64 * 2132}},
    {25, kBoth, kConfig, 5, {2004}, {64 * 2004}},
    {26, kBoth, kConfig, 6, {2000}, {64 * 2000}},
    {27, kBoth, kConfig, 7, {2004}, {64 * 2004}},
    {28, kBoth, kConfig, 62, {8}, {32 * 8}},
    {29, kBoth, kCmdStorage, 6, {24}},
    {30, kBoth, kConfig, 1, {348}, {64 * 348}},
    {31, kRead, kCmdGetTitles, 36, {4096}},
    {31, kWrite, kCmdSetTitles, 36, {4096}},
    {32, kBoth, kConfig, 35, {12}},
    {33, kBoth, kCmdControl, 1, {40}},
    {34, kBoth, kCmdGetInfo, 1, {2504}},
    {35, kWrite, kNoCommand, 0, kAnySize},
    {36, kBoth, kConfig, 16, {516}},
    {37, kBoth, kConfig, 17, {144}},
    {38, kBoth, kConfig, 18, {1680}},
    {39, kBoth, kConfig, 19, {524, 540}},
    {40, kBoth, kConfig, 20, {208}},
    {41, kBoth, kConfig, 21, {216}},
    {42, kBoth, kConfig, 22, {212}},
    {43, kBoth, kConfig, 23, {8}},
    {44, kBoth, kConfig, 40, {472, 1816}},
    {45, kRead, kCmdGetClock, 0, {32}},
    {45, kWrite, kCmdControl, 11, {32}},
    {50, kBoth, kConfig, 38, {396}, {2 * 396}},
    {51, kRead, 1542, 0, kAnySize},
    {52, kWrite, 1540, 0, kAnySize},
    {53, kRead, 1544, 0, kAnySize},
    {54, kBoth, kConfig, 39, {4}, {2 * 4}},
    {55, kRead, kCmdGetInfo, 2, {328}},
    {56, kWrite, kConfig, 44, {8196}},
    {57, kBoth, kConfig, 41, {1720}},
    {58, kBoth, kConfig, 37, {1548}, {64 * 1548}},
    {59, kBoth, kConfig, 46, {268, 332}},
    {60, kBoth, kConfig, 47, {208}},
    {61, kRead, 1525, 8, {200}},
    {62, kBoth, kConfig, 45, {40}},
    {63, kWrite, kConfig, 48, {196}},
    {65, kBoth, kConfig, 51, {16}},
    {66, kBoth, kConfig, 54, {284}},
    {67, kRead, kCmdGetInfo, 3, {4484}},
    {68, kBoth, kConfig, 59, {88}, {32 * 88}},
    {69, kBoth, kConfig, 61, {1380}},
    {70, kBoth, kConfig, 8, {2000}, {64 * 2000}},
    {72, kBoth, kConfig, 71, {128}},
    {73, kBoth, kConfig, 70, {412}},
    {74, kBoth, kConfig, 102, {68}},
    {75, kBoth, kConfig, 29, {48}},
    {77, kBoth, kConfig, 2, {120}, {64 * 120}},
    {78, kBoth, kConfig, 77, {24, 80}, {1536, 2560}},
    {79, kBoth, kConfig, 72, {2296}, {32 * 2296}},
    {80, kWrite, 1590, 0, {32}},
    {81, kBoth, kConfig, 113, {124}},
    {82, kBoth, kConfig, 107, {68}},
    {83, kBoth, kConfig, 60, {60}, {64 * 60}},
    {86, kBoth, kConfig, 108, {108}},
    {87, kBoth, kConfig, 79, {264}},
    {89, kBoth, kConfig, 91, {4664}, {8 * 4664}},
    {90, kBoth, kConfig, 99, {36}, {8 * 36}},
    {91, kWrite, kCmd1632, 0, kAnySize},
    {92, kBoth, kConfig, 56, {520}},
    {94, kBoth, kConfig, 116, {264}},
    {95, kBoth, kConfig, 117, {348}},
    {96, kBoth, kConfig, 122, {64}},
    {97, kBoth, kConfig, 118, {40}},
    {98, kBoth, kConfig, 49, {512}},
    {100, kBoth, kConfig, 55, {36}},
    {101, kWrite, kCmdSetting, 0, {524, 540}},
    {102, kWrite, kCmdSetting, 1, kShortText},
    {103, kBoth, kConfig, 124, {68}},
    {104, kBoth, kConfig, 115, {104}},
    {105, kBoth, kConfig, 80, {264}},
    {106, kBoth, kConfig, 63, {2952}, {32 * 2952}},
    {107, kRead, kCmdSetting, 2, {8}},
    {108, kBoth, kConfig, 132, {1600}},
    {109, kBoth, kConfig, 131, {1348}},
    {110, kBoth, kConfig, 134, {128}},
    {111, kBoth, kConfig, 133, {288, 1640, 1768}},
    {112, kBoth, kConfig, 125, {8}},
    {113, kBoth, kConfig, 126, {256}},
    {114, kBoth, kConfig, 130, {4}},
    {115, kBoth, kConfig, 119, {324}},
    {118, kBoth, kConfig, 136, {128}},
    {119, kBoth, kConfig, 137, {548}},
    {120, kBoth, kConfig, 138, {6144}},
    {121, kRead, 1546, 0, kAnySize},
    {122, kBoth, kCmdControl, 3, {16}},
    {123, kBoth, kConfig, 145, {352}, {64 * 352}},
    {124, kBoth, kCmdSetting, 3, {36}},
    {125, kBoth, kConfig, 92, {108}},
    {126, kBoth, kConfig, 152, {640}},
    {127, kBoth, kConfig, 153, {28, 32, 288}},
    {128, kBoth, kConfig, 151, {36, 72}},
    {129, kBoth, kConfig, 150, {8}},
    {130, kBoth, kConfig, 127, {1552}, {64 * 1552}},
    {131, kWrite, kCmdSetting, 4, kAnySize},
    {132, kBoth, kConfig, 154, {2196}},
    {133, kBoth, kConfig, 155, {416}},
    {134, kBoth, kConfig, 157, {212}, {64 * 212}},
    {136, kBoth, kConfig, 161, {68}},
    {137, kBoth, kConfig, 164, {108}},
    {138, kWrite, kNoCommand, 0, {512}},
    {139, kBoth, kConfig, 175, {4}},
    {140, kBoth, kConfig, 178, {488}},
    {141, kBoth, kConfig, 183, {20}},
    {142, kBoth, kConfig, 52, {124}},
    {143, kBoth, kConfig, 65, {96}},
    {144, kBoth, kConfig, 13, {2004}},
    {145, kBoth, kConfig, 12, {2012}},
    {146, kBoth, kConfig, 11, {2000}},
    {147, kBoth, kConfig, 9, {2000}},
    {148, kBoth, kConfig, 10, {2000}},
    {150, kRead, 1548, 0, kAnySize},
    {152, kBoth, kCmdSetting, 5, {96}},
    {153, kWrite, kNoCommand, 0, kAnySize},
    {154, kRead, kCmdGetInfo, 6, {8196}},
    {155, kBoth, kConfig, 204, {224}},
    {157, kWrite, kCmdSetting, 6, kAnySize},
    {158, kWrite, kCmdSetting, 7, kAnySize},
    {159, kRead, kConfig, 74, {212}, {64 * 212}},
    {160, kBoth, kConfig, 147, {2040}, {64 * 2040}},
    {161, kBoth, kConfig, 192, {2128}, {64 * 2128}},
    {162, kBoth, kConfig, 230, {2004}, {64 * 2004}},
    {163, kBoth, kConfig, 237, {2128}, {64 * 2128}},
    {164, kBoth, kConfig, 238, {2128}, {64 * 2128}},
    {165, kBoth, kConfig, 239, {2128}, {64 * 2128}},
    {167, kWrite, kCmdSetting, 8, kAnySize},
    {168, kBoth, kConfig, 128, {112}},
    {169, kRead, kCmdGetInfo, 7, {4}},
    {170, kRead, 1538, 0, kAnySize},
    {171, kWrite, kCmdSetting, 9, kAnySize},
    {172, kBoth, kConfig, 214, {260}, {64 * 260}},
    {173, kWrite, kCmdSetting, 10, kAnySize},
    {174, kBoth, kConfig, 218, {324}},
    {175, kRead, kCmdGetInfo, 8, {1280}},
    {176, kWrite, kCmdSetting, 11, kAnySize},
    {177, kBoth, kConfig, 224, {12}},
    {178, kWrite, kCmdSetting, 12, kAnySize},
    {179, kRead, kConfig, 68, {512}},
    {180, kRead, kConfig, 221, {200}},
    {181, kWrite, kCmdSetting, 13, kAnySize},
    {182, kBoth, kCmdPtz, 0, kAnySize},
    {183, kRead, kCmdGetInfo, 9, {4}},
    {184, kRead, kCmdGetInfo, 10, {64}},
    {185, kBoth, kConfig, 231, {68}},
    {186, kWrite, kCmdSetting, 14, kAnySize},
    {187, kWrite, kCmdSetting, 15, kAnySize},
    {188, kWrite, kCmdSetting, 16, kAnySize},
    {189, kBoth, kConfig, 166, {32}},
    {190, kBoth, kConfig, 235, {364}},
    {191, kBoth, kConfig, 65536, {20}},
    {192, kBoth, kConfig, 244, {16}},
    {193, kRead, kConfig, 236, {96}},
    {194, kWrite, kCmdSetting, 18, kAnySize},
    {195, kWrite, kCmdSetting, 19, kAnySize},
    {196, kBoth, kCmdControl, 19, kAnySize},
    {197, kWrite, 2020, 0, {2049}},
    {199, kWrite, kCmdSetting, 20, kAnySize},
    {200, kRead, kConfig, 249, {232}},
    {201, kBoth, kConfig, 185, {192}, {64 * 192}},
    {202, kBoth, kCmdGetConfig, 253, kAnySize},
    {203, kBoth, kConfig, 109, {4}},
    {204, kBoth, kConfig, 255, {2080}, {64 * 2080}},
    {205, kBoth, kConfig, 258, {2040}, {64 * 2040}},
    {206, kWrite, kCmdSetting, 22, kAnySize},
    {207, kBoth, kCmdSetting, 23, {64}},
    {208, kRead, kCmdGetInfo, 11, {356}},
    {209, kBoth, kConfig, 264, {104}},
    {210, kBoth, 2022, 0, kAnySize},
    {211, kBoth, 1010, 0, {80}},
    {213, kWrite, kCmdSetting, 24, kAnySize},
    {214, kBoth, kConfig, 271, {72}},
    {215, kBoth, 2024, 0, {188}},
    {217, kBoth, kConfig, 100, {16}},
    {218, kBoth, kConfig, 274, {4096}},
    {219, kWrite, kConfig, 276, {16}},
    {220, kBoth, kConfig, 196, {32}},
    {221, kBoth, kConfig, 163, {336}, {5 * 336}},
    {222, kBoth, kConfig, 81, {16}, {64 * 16}},
    {223, kBoth, kConfig, 195, {4}},
    {224, kBoth, kConfig, 292, {8}},
    {225, kBoth, kConfig, 297, {40}},
    {226, kWrite, kCmdSetting, 25, kAnySize},
    {227, kRead, kCmdGetInfo, 13, {64}},
    {228, kRead, kCmdGetInfo, 12, {32}},
    {229, kBoth, kConfig, 251, {288}},
    {230, kBoth, kConfig, 281, {68}},
    {231, kBoth, kConfig, 266, {136}},
    {232, kBoth, kConfig, 250, {264}, {64 * 264}},
    {234, kBoth, kConfig, 252, {2176}, {64 * 2176}},
    {235, kBoth, kConfig, 298, {80}},
    {236, kWrite, kCmdSetting, 26, kAnySize},
    {237, kWrite, kCmdSetting, 21, kAnySize},
    {238, kWrite, kCmdSetting, 27, kAnySize},
};

/// The id whose all-channel block also goes by kAllChannelsAlias.
constexpr DevConfigCommand kIdWithChannelAlias = 106;

/// Where a device's reply has another size than the record that is written, a read takes that size too.
struct DeliveredSize {
    DevConfigCommand id;
    Sizes oneChannel;
    Sizes allChannels;
};

constexpr DeliveredSize kDeliveredSizes[] = {
    {27, {}, {64128}},  {50, {792}, {}},  {54, {8}, {}},    {68, {}, {5632}},
    {72, {256}, {256}}, {78, {}, {5120}}, {106, {732}, {}},
};

struct StatusRow {
    DevConfigCommand id;
    uint32_t subType;
    Sizes size;
};

constexpr StatusRow kStatusMap[] = {
    {9, 0, kAnySize},  {10, 1, {4692}},    {11, 6, {3204}},   {12, 5, {3204}},    {13, 3, kAnySize},
    {14, 2, kAnySize}, {15, 4, kAnySize},  {16, 7, kAnySize}, {48, 8, {8196}},    {56, 9, {8196}},
    {63, 11, {196}},   {64, 10, {196}},    {84, 12, {3204}},  {88, 15, {60}},     {93, 18, {1028}},
    {116, 19, {2052}}, {117, 20, {10500}}, {135, 13, {36}},   {149, 21, {36864}}, {156, 22, {4}},
    {166, 23, {8}},    {198, 24, {396}},   {216, 27, {60}},   {233, 25, {16}},
};

bool IsDeliveredSize(DevConfigCommand id, size_t size, bool allChannels) {
    const DeliveredSize* row = FindRow(kDeliveredSizes, &DeliveredSize::id, id);
    return row && (allChannels ? row->allChannels : row->oneChannel).Admits(size);
}

}  // namespace

Result<ConfigTarget> MapConfigCommand(DevConfigCommand id, size_t size, int32_t channel,
                                      Direction direction) {
    const bool reading = direction == Direction::Read;
    const CommandRow* row = FindRow(kConfigMap, [&](const CommandRow& candidate) {
        return candidate.id == id && candidate.routes != (reading ? kWrite : kRead);
    });
    if (!row) {
        return Failure{NET_SDK_FAILED};
    }
    const bool all = channel == kAllChannels || (channel == kAllChannelsAlias && id == kIdWithChannelAlias);
    const Sizes& sizes = all && row->allChannels != Sizes{} ? row->allChannels : row->oneChannel;
    if (!sizes.Admits(size) && !(reading && IsDeliveredSize(id, size, all))) {
        return Failure{NET_SDK_PARAMETER_ERROR};
    }
    const uint16_t command = reading && row->command == kConfig ? kCmdGetConfig : row->command;
    return ConfigTarget{command, row->subType, channel};
}

Result<ConfigTarget> MapStatusCommand(DevConfigCommand id, size_t size, int32_t channel) {
    const StatusRow* row = FindRow(kStatusMap, &StatusRow::id, id);
    if (!row) {
        return Failure{NET_SDK_FAILED};
    }
    if (!row->size.Admits(size)) {
        return Failure{NET_SDK_PARAMETER_ERROR};
    }
    return ConfigTarget{kCmdGetStatus, row->subType, channel};
}

bool IsStatusCommand(DevConfigCommand id) {
    return FindRow(kStatusMap, &StatusRow::id, id) != nullptr;
}

}  // namespace dvrlink

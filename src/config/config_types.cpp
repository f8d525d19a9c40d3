#include "config/config_types.h"

#include <algorithm>

namespace dvrlink {
namespace {

// Legacy layouts, named for the first type that has them: {host offset, wire offset, size}.
constexpr LayoutField kFields3[] = {{0, 0, 5}, {8, 8, 1184}, {1360, 1192, 168}};
constexpr LayoutField kFields4[] = {{0, 0, 1}, {4, 4, 132}, ChannelBlockAt(136)};
constexpr LayoutField kFields5[] = {{0, 0, 1}, {4, 4, 4}, ChannelBlockAt(8)};
constexpr LayoutField kFields6[] = {{0, 0, 1}, ChannelBlockAt(4)};
constexpr LayoutField kFields12[] = {
    {0, 0, 1}, {4, 4, 4}, ChannelBlockAt(8), {2004, 1560, 1}, {2008, 1564, 4}};
constexpr LayoutField kFields13[] = {{0, 0, 1}, ChannelBlockAt(4), {2000, 1556, 1}};
constexpr LayoutField kFields37[] = {{0, 0, 5}, {8, 8, 1180}, {1356, 1188, 168}};
constexpr LayoutField kFields40[] = {{0, 0, 1}, {1, 1, 3, LayoutField::WrittenOnly}, {4, 4, 1644}};
constexpr LayoutField kFields91[] = {{0, 0, 1}, {4, 4, 4}, ChannelBlockAt(8), {2004, 1560, 2660}};
constexpr LayoutField kFields126[] = {{0, 0, 128}};
constexpr LayoutField kFields131[] = {{0, 0, 1180}};
constexpr LayoutField kFields133[] = {{0, 0, 268}, {272, 268, 4}, {280, 272, 1192}};

constexpr RecordLayout kLegacy3{1360, kFields3};
constexpr RecordLayout kLegacy4{1688, kFields4};
constexpr RecordLayout kLegacy5{1560, kFields5};
constexpr RecordLayout kLegacy6{1556, kFields6};
constexpr RecordLayout kLegacy12{1568, kFields12};
constexpr RecordLayout kLegacy13{1560, kFields13};
constexpr RecordLayout kLegacy37{1356, kFields37};
constexpr RecordLayout kLegacy40{1648, kFields40};
constexpr RecordLayout kLegacy91{4220, kFields91};
constexpr RecordLayout kLegacy126{128, kFields126};
constexpr RecordLayout kLegacy131{1180, kFields131};
constexpr RecordLayout kLegacy133{1464, kFields133};

// Records that are narrower on the wire than at the host, in both generations.
constexpr LayoutField kFields33[] = {{32, 0, 12}, {44, 12, 64, LayoutField::Text}, {108, 76, 8}};
constexpr LayoutField kFields107[] = {{0, 0, 4}, TextAt(4, 24), TextAt(28, 32), {60, 60, 4}, HeadValueAt(64)};
constexpr LayoutField kFields113[] = {
    {0, 0, 4}, TextAt(4, 40), TextAt(44, 32), TextAt(80, 40), HeadValueAt(120)};
constexpr LayoutField kFields115[] = {{0, 0, 4},   TextAt(4, 24),  TextAt(28, 32),
                                      {60, 60, 4}, TextAt(64, 36), HeadValueAt(100)};
constexpr LayoutField kFields124[] = {{0, 0, 4}, TextAt(4, 24), TextAt(28, 36), HeadValueAt(64)};

constexpr RecordLayout kWire33{84, kFields33};
constexpr RecordLayout kWire107{64, kFields107};
constexpr RecordLayout kWire113{120, kFields113};
constexpr RecordLayout kWire115{100, kFields115};
constexpr RecordLayout kWire124{64, kFields124};

// The texts that travel in UTF-8, by type.
constexpr TextFields kTexts1[] = {{.offset = 280, .overflow = TextOverflow::Refuse}};
constexpr TextFields kTexts15[] = {{.offset = 0, .onWrite = TextFill::Terminator}};
constexpr TextFields kTexts18[] = {{.offset = 66, .count = 5, .stride = 336},
                                   {.offset = 132, .count = 5, .stride = 336}};
constexpr TextFields kTexts19Short[] = {{.offset = 401}};
constexpr TextFields kTexts19Long[] = {{.offset = 404}};
constexpr TextFields kTexts40[] = {
    {.offset = 208, .width = 260, .onRead = TextFill::Terminator, .overflow = TextOverflow::Refuse}};
constexpr TextFields kTexts116[] = {{.offset = 136, .overflow = TextOverflow::Refuse}};
constexpr TextFields kTexts128[] = {{.offset = 1, .onWrite = TextFill::Terminator}};
constexpr TextFields kTexts132[] = {
    {.offset = 0, .count = 16, .stride = 100, .onWrite = TextFill::Terminator}};

constexpr uint32_t kPerChannelOrFirst = kPerChannel | kFirstForAll;

// {type, size, traits, records, legacy records, layout, texts}
constexpr ConfigForm kConfigForms[] = {
    {0, 396, kPerChannelOrFirst | kEitherGeneration, 64, 32},
    {1, 348, kPerChannel | kEitherGeneration, 64, 32, nullptr, kTexts1},
    {2, 120, kPerChannelOrFirst | kEitherGeneration, 64, 32},
    {3, 1552, kPerChannelOrFirst, 64, 64, &kLegacy3},
    {4, 2132, kPerChannelOrFirst, 64, 32, &kLegacy4},
    {5, 2004, kPerChannelOrFirst, 64, 32, &kLegacy5},
    {6, 2000, kPerChannelOrFirst, 64, 32, &kLegacy6},
    {7, 2004, kPerChannelOrFirst, 32, 32, &kLegacy5},  // even a current device answers for 32 channels
    {8, 2000, kPerChannelOrFirst, 64, 32, &kLegacy6},
    {.type = 9, .size = 2000, .layout = &kLegacy6},
    {.type = 10, .size = 2000, .layout = &kLegacy6},
    {.type = 11, .size = 2000, .layout = &kLegacy6},
    {.type = 12, .size = 2012, .layout = &kLegacy12},
    {.type = 13, .size = 2004, .layout = &kLegacy13},
    {.type = 15, .size = 144, .texts = kTexts15},
    {16, 516},
    {17, 144},
    {.type = 18, .size = 1680, .texts = kTexts18},
    {.type = 19, .size = 540, .traits = kExactLength, .texts = kTexts19Long},
    {.type = 19, .size = 524, .traits = kExactLength, .texts = kTexts19Short},
    {21, 216},
    {22, 212},
    {23, 8},
    {.type = 24, .size = 104, .oneChannelReplySize = 52},
    {25, 60, kPerChannelOrFirst | kEitherGeneration, 64, 32},
    {29, 48},
    {.type = 33, .size = 192, .traits = kAlwaysLaidOut, .layout = &kWire33},
    {34, 76},
    {35, 12},
    {37, 1548, kPerChannelOrFirst, 64, 32, &kLegacy37},
    {.type = 38, .size = 396, .traits = kPerChannel, .records = 2, .oneChannelReplySize = 792},
    {39, 8, kPerChannel},
    {.type = 40, .size = 1816, .traits = kMisfitFails, .layout = &kLegacy40, .texts = kTexts40},
    {.type = 40, .size = 472, .traits = kExactLength, .texts = kTexts40},
    {41, 1720},
    {45, 40},
    {46, 332, kExactLength},
    {46, 268, kExactLength},
    {47, 208},
    {51, 16},
    {52, 124},
    {54, 284},
    {55, 36},
    {56, 520},
    {59, 88, kPerChannelOrFirst | kEitherGeneration, 64, 32},
    {60, 60, kPerChannelOrFirst | kEitherGeneration, 64, 32},
    {61, 1380, kWriteOnly},
    {62, 8, kPerChannel, 32},
    {.type = 63,
     .size = 2952,
     .traits = kPerChannel | kChannelAlias,
     .records = 32,
     .oneChannelReplySize = 732},
    {65, 96},
    {68, 512, kReadOnly},
    {70, 412},
    {71, 128, kWriteOnly},
    {71, 256, kReadOnly},
    {72, 2296, kPerChannel, 32},
    {73, 2184},
    {74, 212, kReadOnly, 64},
    {77, 24, kPerChannel | kEitherGeneration | kExactLength, 64, 32},
    {77, 80, kPerChannel | kEitherGeneration, 64, 32},
    {79, 264},
    {80, 264},
    {81, 16, kPerChannel, 64},
    {91, 4664, kPerChannelOrFirst, 8, 8, &kLegacy91},
    {92, 108},
    {99, 36, kPerChannel, 8},
    {100, 16},
    {102, 68},
    {.type = 107, .size = 68, .traits = kAlwaysLaidOut, .layout = &kWire107},
    {108, 108},
    {109, 4},
    {.type = 113, .size = 124, .traits = kAlwaysLaidOut, .layout = &kWire113},
    {.type = 115, .size = 104, .traits = kAlwaysLaidOut, .layout = &kWire115},
    {.type = 116, .size = 264, .texts = kTexts116},
    {117, 348},
    {118, 40},
    {119, 324},
    {122, 64},
    {.type = 124, .size = 68, .traits = kAlwaysLaidOut, .layout = &kWire124},
    {125, 8},
    {.type = 126, .size = 256, .traits = kEitherGeneration, .layout = &kLegacy126},
    {127, 1552, kPerChannelOrFirst, 64, 64, &kLegacy3},
    {.type = 128, .size = 112, .texts = kTexts128},
    {130, 4},
    {.type = 131, .size = 1348, .layout = &kLegacy131},
    {.type = 132, .size = 1600, .texts = kTexts132},
    {.type = 133, .size = 1640, .layout = &kLegacy133},
    {.type = 133, .size = 1768, .traits = kExactLength, .layout = &kLegacy133},
    {133, 288, kExactLength},
    {134, 128, kPerChannel},
    {136, 128},
    {137, 548},
    {138, 6144},
    {145, 352, kPerChannelOrFirst, 64},
    {147, 2040, kPerChannel, 64},
    {150, 8},
    {151, 72, kExactLength},
    {151, 36, kExactLength},
    {152, 640},
    {153, 32, kExactLength},
    {153, 28, kExactLength},
    {153, 288, kExactLength},
    {154, 2196},
    {155, 416},
    {157, 212, kPerChannel, 64},
    {161, 68},
    {163, 336, kPerChannel, 5},
    {164, 108},
    {166, 32},
    {175, 4},
    {178, 488},
    {183, 20},
    {185, 192, kPerChannel, 64},
    {192, 2128, kPerChannel, 64},
    {195, 4},
    {196, 32, kPerChannel},
    {204, 224},
    {214, 260, kPerChannel, 64},
    {218, 324},
    {221, 200, kReadOnly},
    {224, 12},
    {230, 2004, kPerChannel, 64},
    {231, 68},
    {235, 364},
    {236, 96, kReadOnly},
    {237, 2128, kPerChannel, 64},
    {238, 2128, kPerChannel, 64},
    {239, 2128, kPerChannel, 64},
    {244, 16},
    {249, 232, kReadOnly},
    {250, 264, kPerChannel, 64},
    {251, 288},
    {252, 2176, kPerChannel, 64},
    {253, 512, kReadOnly},
    {255, 2080, kPerChannel, 64},
    {258, 2040, kPerChannel, 64},
    {264, 104},
    {266, 136},
    {271, 72},
    {274, 4096, kPerChannel},
    {276, 16, kPerChannel},
    {281, 68},
    {292, 8},
    {297, 40},
    {298, 80},
    {0x10000, 20, kPerChannel},
};

constexpr bool ByType(const ConfigForm& left, const ConfigForm& right) {
    return left.type < right.type;
}
static_assert(std::is_sorted(std::begin(kConfigForms), std::end(kConfigForms), ByType));

}  // namespace

std::span<const ConfigForm> FindConfigForms(DvrConfigType type) {
    const auto found =
        std::equal_range(std::begin(kConfigForms), std::end(kConfigForms), ConfigForm{type, 0}, ByType);
    return {found.first, found.second};
}

}  // namespace dvrlink

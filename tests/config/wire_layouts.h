#pragma once

#include <cstdint>
#include <vector>

// Where the fields of a record sit at the host and on the wire, field by field as the protocol lists them.
namespace dvrlink::test {

struct Move {
    uint32_t host;
    uint32_t wire;
    uint32_t size;
};

struct WireLayout {
    std::vector<uint32_t> types;
    uint32_t wireSize;
    std::vector<Move> moves;
    bool legacyOnly = true;
};

/// Adds a channel block at the same offset of both records.
inline std::vector<Move> WithBlock(uint32_t offset, std::vector<Move> moves) {
    constexpr Move kBlock[] = {{0, 0, 4},        {8, 4, 4},        {12, 8, 4},       {20, 12, 4},
                               {28, 16, 4},      {32, 20, 4},      {40, 24, 4},      {44, 28, 4},
                               {48, 32, 256},    {560, 288, 1176}, {1904, 1464, 15}, {1920, 1480, 4},
                               {1928, 1484, 64}, {1992, 1548, 1},  {1993, 1549, 1}};
    for (const Move& move : kBlock) {
        moves.push_back({offset + move.host, offset + move.wire, move.size});
    }
    return moves;
}

inline const std::vector<WireLayout> kWireLayouts = {
    {{3, 127}, 1360, {{0, 0, 4}, {4, 4, 1}, {8, 8, 4}, {12, 12, 4}, {16, 16, 1176}, {1360, 1192, 168}}},
    {{4}, 1688, WithBlock(136, {{0, 0, 1}, {4, 4, 4}, {8, 8, 128}})},
    {{5, 7}, 1560, WithBlock(8, {{0, 0, 1}, {4, 4, 4}})},
    {{6, 8, 9, 10, 11}, 1556, WithBlock(4, {{0, 0, 1}})},
    {{12}, 1568, WithBlock(8, {{0, 0, 1}, {4, 4, 4}, {2004, 1560, 1}, {2008, 1564, 4}})},
    {{13}, 1560, WithBlock(4, {{0, 0, 1}, {2000, 1556, 1}})},
    {{37}, 1356, {{0, 0, 4}, {4, 4, 1}, {8, 8, 4}, {12, 12, 1176}, {1356, 1188, 168}}},
    {{40}, 1648, {{0, 0, 4}, {4, 4, 204}, {208, 208, 260}, {468, 468, 4}, {472, 472, 1176}}},
    {{91}, 4220, WithBlock(8, {{0, 0, 1}, {4, 4, 4}, {2004, 1560, 2660}})},
    {{126}, 128, {{0, 0, 128}}},
    {{131}, 1180, {{0, 0, 4}, {4, 4, 1176}}},
    {{133},
     1464,
     {{0, 0, 260}, {260, 260, 4}, {264, 264, 4}, {272, 268, 4}, {280, 272, 16}, {296, 288, 1176}}},
    {{107}, 64, {{0, 0, 4}, {4, 4, 24}, {28, 28, 32}, {60, 60, 4}}, false},
    {{113}, 120, {{0, 0, 4}, {4, 4, 40}, {44, 44, 32}, {80, 80, 40}}, false},
    {{115}, 100, {{0, 0, 4}, {4, 4, 24}, {28, 28, 32}, {60, 60, 4}, {64, 64, 36}}, false},
    {{124}, 64, {{0, 0, 4}, {4, 4, 24}, {28, 28, 36}}, false},
};

}  // namespace dvrlink::test

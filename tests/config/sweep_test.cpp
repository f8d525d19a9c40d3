#include <algorithm>
#include <set>
#include <string>

#include "config/config_fixture.h"
#include "config/id_tables.h"
#include "config/wire_layouts.h"

namespace dvrlink::test {
namespace {

using ConfigSweep = ConfigFixture;

constexpr uint32_t kHeadValue = 0x0A0B0C0D;

struct Call {
    bool legacy;
    uint32_t channel;

    template <typename Row>
    CallSizes SizesOf(const Row& row) const {
        return channel == kAll ? row.all : row.one;
    }
    uint32_t WireSize(const CallSizes& sizes) const { return legacy ? sizes.legacy : sizes.current; }
    /// Whether the row leaves this call to another test.
    bool Skips(const CallSizes& sizes) const { return sizes.host == 0 || WireSize(sizes) == 0; }

    std::string Describe(uint32_t id, uint32_t size) const {
        return "id " + std::to_string(id) + ", " + std::to_string(size) + " bytes" +
               (legacy ? ", legacy" : "") + (channel == kAll ? ", all channels" : "");
    }
};

constexpr Call kCalls[] = {{false, 3}, {false, kAll}, {true, 3}, {true, kAll}};

template <typename Row>
bool IsType(const Row& row, uint32_t type) {
    return (row.command == 1040 || row.command == 1042) && row.subType == type;
}

template <typename Row>
const WireLayout* LayoutOf(const Row& row, const Call& call) {
    const bool sameOnTheWire = call.WireSize(row.one) == row.one.host;
    for (const WireLayout& layout : kWireLayouts) {
        const bool matches =
            std::ranges::any_of(layout.types, [&](uint32_t type) { return IsType(row, type); });
        if (matches && !sameOnTheWire && (call.legacy || !layout.legacyOnly)) {
            return &layout;
        }
    }
    return nullptr;
}

template <typename Row>
Bytes SampleRecord(const Row& row, size_t size) {
    Bytes record = row.content == kText ? Letters(size, row.id) : PatternBytes(size, row.id);
    if (IsType(row, 40)) {  // its text field is wider than a text may be
        WriteBytes(record, 208, ByteWriter().Text("text", 260).Take());
    }
    return record;
}

Bytes ExpectedBody(const WriteRow& row, const Call& call, const Bytes& data) {
    const uint32_t size = call.WireSize(call.SizesOf(row));
    const WireLayout* layout = LayoutOf(row, call);
    if (!layout) {
        return ReadBytes(data, 0, size);
    }
    Bytes body(size);
    for (size_t i = 0; i < size / layout->wireSize; ++i) {
        for (const Move& move : layout->moves) {
            WriteBytes(body, i * layout->wireSize + move.wire,
                       ReadBytes(data, i * row.one.host + move.host, move.size));
        }
    }
    return body;
}

Bytes ExpectedSubHeader(const WriteRow& row, const Call& call, uint32_t session) {
    if (row.subChannel == kNoSubHeader) {
        return {};
    }
    const bool firstForAll = row.subChannel == kFirstForAll && call.channel == kAll && !call.legacy;
    return Words({session, row.subType, row.subChannel == kZero ? 0 : firstForAll ? 255 : call.channel});
}

Bytes ExpectedRecord(const ReadRow& row, const Call& call, const Bytes& payload) {
    Bytes record(call.SizesOf(row).host);
    const WireLayout* layout = LayoutOf(row, call);
    if (!layout) {
        WriteBytes(record, 0, payload);
        return record;
    }
    for (size_t i = 0; i < payload.size() / layout->wireSize; ++i) {
        for (const Move& move : layout->moves) {
            WriteBytes(record, i * row.one.host + move.host,
                       ReadBytes(payload, i * layout->wireSize + move.wire, move.size));
        }
    }
    if (!layout->legacyOnly) {
        WriteU32(record, record.size() - 4, kHeadValue);
    }
    if (IsType(row, 40)) {  // a read takes only the first byte of the first word
        WriteU32(record, 0, payload[0]);
    }
    return record;
}

TEST_F(ConfigSweep, EveryWriteSendsItsFrame) {
    for (const Call& call : kCalls) {
        ConfigDevice device({.legacy = call.legacy});
        for (const WriteRow& row : kWrites) {
            if (call.Skips(call.SizesOf(row))) {
                continue;
            }
            const uint32_t size = call.SizesOf(row).host;
            SCOPED_TRACE(call.Describe(row.id, size));
            const Bytes data = SampleRecord(row, size);
            ASSERT_EQ(device.Set(row.id, call.channel, data), 1);
            const Request request = device.TakeRequest();
            const Bytes body =
                Concat({ExpectedSubHeader(row, call, device.kFirstSession), ExpectedBody(row, call, data)});
            EXPECT_TRUE(SameBytes(request.raw, FrameOf(row.command, request.requestId, body)));
        }
    }
}

TEST_F(ConfigSweep, EveryReadSendsItsFrameAndDeliversItsRecord) {
    for (const Call& call : kCalls) {
        ConfigDevice device({.legacy = call.legacy});
        for (const ReadRow& row : kReads) {
            const CallSizes sizes = call.SizesOf(row);
            if (call.WireSize(sizes) == 0) {
                continue;
            }
            SCOPED_TRACE(call.Describe(row.id, sizes.host));
            const Bytes payload = SampleRecord(row, call.WireSize(sizes));
            device.On(row.command, [payload, row](const Request& request) {
                row.content == kHeadless ? request.ReplyRaw(payload)
                                         : request.Reply(payload, 100, kHeadValue);
            });
            const ReadOutcome read = device.Get(row.id, call.channel, sizes.host);
            ASSERT_EQ(read.result, 1);
            EXPECT_EQ(read.returned, sizes.returned);
            EXPECT_TRUE(SameBytes(read.record, ExpectedRecord(row, call, payload)));
            const Request request = device.TakeRequest();
            EXPECT_EQ(request.raw, FrameOf(row.command, request.requestId,
                                           Words({device.kFirstSession, row.subType, call.channel})));
        }
    }
}

TEST_F(ConfigSweep, EveryRefusalReachesTheCaller) {
    for (const Call& call : kCalls) {
        ConfigDevice device({.legacy = call.legacy});
        for (const ReadRow& row : kReads) {
            if (row.content != kHeadless) {
                device.Refuse(row.command, 107);
                EXPECT_EQ(device.Get(row.id, call.channel, call.SizesOf(row).host).result, -11300) << row.id;
            }
        }
        for (const WriteRow& row : kWrites) {
            if (!call.Skips(call.SizesOf(row))) {
                device.Refuse(row.command, 107);
                EXPECT_EQ(device.Set(row.id, call.channel, SampleRecord(row, call.SizesOf(row).host)), -11300)
                    << row.id;
            }
        }
        EXPECT_EQ(NET_SDK_GetLastError(), -11300);
    }
}

TEST_F(ConfigSweep, EveryListIsCountedAndCutToItsBlock) {
    ConfigDevice device;
    for (const ListRow& row : kLists) {
        for (const uint32_t sent : {0u, 2u, row.capacity + 1}) {
            SCOPED_TRACE("id " + std::to_string(row.id) + ", " + std::to_string(sent) + " elements");
            Bytes elements = Letters(sent * row.elementSize, row.id);
            ByteWriter expected;
            expected.U32(std::min(sent, row.capacity));
            for (size_t i = 0; i < std::min(sent, row.capacity); ++i) {
                elements[i * row.elementSize + 9] = i == 1 ? 0 : 'x';
                const bool isText = row.elementSize != 164;
                isText ? expected.Text(ReadText(elements, i * row.elementSize, row.entrySize), row.entrySize)
                       : expected.Raw(ReadBytes(elements, i * row.elementSize, row.entrySize));
            }
            device.Answer(1360, elements, sent);
            const ReadOutcome read = device.Get(row.id, kAll, row.size);
            EXPECT_EQ(read.result, 1);
            EXPECT_TRUE(SameBytes(read.record, expected.PadTo(row.size).Take()));
            EXPECT_EQ(device.TakeRequest().SubType(), row.subType);
        }
    }
}

TEST_F(ConfigSweep, AWrongSizeSendsNothing) {
    const std::set<uint32_t> anySize = {9,   13,  14,  15,  16,  51,  52,  53,  91,  121, 131, 150,
                                        157, 158, 167, 170, 171, 173, 176, 178, 181, 186, 187, 188,
                                        194, 195, 196, 199, 202, 206, 213, 226, 237, 238};
    ConfigDevice device;
    for (const uint32_t channel : {3u, kAll}) {
        const Call call{false, channel};
        for (const ReadRow& row : kReads) {
            if (!anySize.contains(row.id)) {
                EXPECT_EQ(device.Get(row.id, channel, call.SizesOf(row).host + 1).result, -10002) << row.id;
            }
        }
        for (const WriteRow& row : kWrites) {
            if (!anySize.contains(row.id)) {
                EXPECT_EQ(device.Set(row.id, channel, Bytes(call.SizesOf(row).host + 1)), -10002) << row.id;
            }
        }
    }
    EXPECT_EQ(device.Get(19, 3, 25344).result, -10002);
    EXPECT_EQ(device.Set(102, kAll, Bytes(256)), -10002);
    EXPECT_EQ(device.Set(72, kAll, Bytes(256)), -10002) << "only a read takes the delivered size";
    EXPECT_THAT(device.Received(), testing::IsEmpty());
}

TEST_F(ConfigSweep, NoOtherIdHasARoute) {
    // Those that other tests cover, and then those of the tables.
    std::set<uint32_t> readable = {1,  17, 18,  33,  34,  40,  56,  63,  67,  69,
                                   85, 98, 107, 122, 124, 182, 196, 210, 211, 212};
    std::set<uint32_t> writable = {2,  3,  4,  5,  6,   7,   8,   18,  34,  35,  40,
                                   56, 63, 85, 98, 102, 138, 153, 182, 202, 210, 236};
    std::ranges::for_each(kReads, [&](const ReadRow& row) { readable.insert(row.id); });
    std::ranges::for_each(kLists, [&](const ListRow& row) { readable.insert(row.id); });
    std::ranges::for_each(kWrites, [&](const WriteRow& row) { writable.insert(row.id); });
    ASSERT_EQ(readable.size(), 4 + 24 + 165);
    ASSERT_EQ(writable.size(), 2 + 182);

    ConfigDevice device;
    for (uint32_t id = 0; id <= 240; ++id) {
        EXPECT_EQ(device.Get(id, kAll, 7, kNoWait).result == -1, !readable.contains(id)) << id;
        EXPECT_EQ(device.Set(id, kAll, Bytes(7)) == -1, !writable.contains(id)) << id;
    }
}

}  // namespace
}  // namespace dvrlink::test

#include "device/unpack.h"

#include <gtest/gtest.h>

#include "simulator/wire_frame.h"

namespace dvrlink::test {
namespace {

TEST(UnpackReply, TakesTheWholeRecordHalfOfItOrTheHeadAlone) {
    for (const size_t size : {512, 256, 0}) {
        const Bytes payload = PatternBytes(size);
        const auto reply = UnpackReply(EncodeReply({.status = 104, .value = 9, .payload = payload}), 512);
        ASSERT_TRUE(reply) << size;
        EXPECT_EQ(reply->status, 104U);
        EXPECT_EQ(reply->value, 9U);
        EXPECT_EQ(reply->data, ByteWriter().Raw(payload).PadTo(512).Take());
    }
    for (const size_t length : {0, 15, 17, 271, 527, 529}) {
        EXPECT_FALSE(UnpackReply(Bytes(length), 512)) << length;
    }
}

TEST(UnpackListReply, TrustsACountOnlyWhenTheLengthBearsItOut) {
    const struct {
        uint32_t count;
        size_t payloadSize;
        std::optional<size_t> records;
    } cases[] = {{3, 96, 3},  {3, 100, 3}, {0, 0, 0},  {5, 0, 0},
                 {3, 64, {}}, {0, 32, {}}, {0, 4, {}}, {0x08000001, 32, {}}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.count << " in " << row.payloadSize);
        const Bytes payload = PatternBytes(row.payloadSize);
        const auto reply = UnpackListReply(EncodeReply({.value = row.count, .payload = payload}), 32);
        ASSERT_EQ(reply.has_value(), row.records.has_value());
        if (reply) {
            EXPECT_EQ(reply->value, *row.records);
            EXPECT_EQ(reply->data, ReadBytes(payload, 0, *row.records * 32));
        }
    }
}

}  // namespace
}  // namespace dvrlink::test

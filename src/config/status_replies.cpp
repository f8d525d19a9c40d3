#include "config/status_replies.h"

#include <array>

#include "config/reply_rules.h"
#include "config/table.h"
#include "device/unpack.h"

namespace dvrlink {
namespace {

struct RecordRow {
    uint32_t subType;
    uint32_t size;
};

constexpr RecordRow kStatusRecords[] = {
    {0, 252},    {2, 4},  {3, 8},  {7, 256},  {13, 36}, {15, 48},
    {21, 36864}, {22, 4}, {23, 8}, {24, 396}, {25, 16}, {27, 48},
};

struct ListRow {
    uint32_t subType;
    uint32_t elementSize;  // on the wire
    uint32_t entrySize;    // in the host's block
    uint32_t capacity;
    bool texts = true;
};

constexpr ListRow kStatusLists[] = {
    {4, 64, 64, 5},    {5, 32, 32, 100}, {6, 32, 32, 100}, {8, 64, 64, 128},          {10, 64, 64, 3},
    {12, 64, 32, 100}, {18, 32, 32, 32}, {19, 32, 32, 64}, {20, 164, 164, 64, false},
};

/// The one status whose record differs between the generations; its length tells which it is.
constexpr uint32_t kStatusWithEntries = 1;

constexpr RecordRow kSettingRecords[] = {{0, 604}, {5, 52}, {23, 64}};

/// The setting whose record is the status and the value word of the reply's head.
constexpr uint32_t kSettingInHead = 2;

DvrReply DecodeList(const ListRow& row, ByteSpan body) {
    std::optional<DvrReply> reply = UnpackListReply(body, row.elementSize);
    if (!reply) {
        return RejectReply(body);
    }
    const uint32_t count = std::min(reply->value, row.capacity);
    ByteVector block(sizeof(count) + size_t{row.capacity} * row.entrySize);
    Store(block, 0, count);
    for (size_t i = 0; i < count; ++i) {
        const ByteSpan element = Slice(ByteSpan(reply->data), i * row.elementSize, row.entrySize);
        CopyBytes(Slice(MutableByteSpan(block), sizeof(count) + i * row.entrySize),
                  row.texts ? TextBytes(FieldText(element)) : element);
    }
    reply->data = std::move(block);
    return std::move(*reply);
}

std::optional<DvrReply> DecodeStatusWithEntries(ByteSpan body) {
    constexpr size_t kEntriesOffset = 596;
    constexpr size_t kEntryCount = 32;
    constexpr size_t kEntrySize = 128;
    constexpr size_t kLegacyEntrySize = 76;
    constexpr size_t kSize = kEntriesOffset + kEntryCount * kEntrySize;

    const ByteSpan payload = ReplyPayload(body);
    if (payload.size() == kSize) {
        return DecodePayload(body);
    }
    if (payload.size() != kEntriesOffset + kEntryCount * kLegacyEntrySize) {
        return BareRefusal(body);
    }
    DvrReply reply = DecodeHead(body);
    reply.data.resize(kSize);
    CopyBytes(reply.data, payload.first(kEntriesOffset));
    for (size_t i = 0; i < kEntryCount; ++i) {
        CopyBytes(Slice(MutableByteSpan(reply.data), kEntriesOffset + i * kEntrySize),
                  Slice(payload, kEntriesOffset + i * kLegacyEntrySize, kLegacyEntrySize));
    }
    return reply;
}

}  // namespace

std::optional<DvrReply> DecodeStatusReply(uint32_t subType, ByteSpan body) {
    if (const RecordRow* record = FindRow(kStatusRecords, &RecordRow::subType, subType)) {
        return UnpackReply(body, record->size);
    }
    if (const ListRow* list = FindRow(kStatusLists, &ListRow::subType, subType)) {
        return DecodeList(*list, body);
    }
    return subType == kStatusWithEntries ? DecodeStatusWithEntries(body) : std::nullopt;
}

std::optional<DvrReply> DecodeSettingReply(uint32_t subType, ByteSpan body) {
    if (const RecordRow* record = FindRow(kSettingRecords, &RecordRow::subType, subType)) {
        const bool whole = ReplyPayload(body).size() == record->size;
        return whole || IsBareHead(body) ? UnpackReply(body, record->size) : RejectReply(body);
    }
    if (subType != kSettingInHead || !IsBareHead(body)) {
        return std::nullopt;
    }
    DvrReply reply = DecodeHead(body);
    reply.data = ToVector(AsBytes(std::array{reply.status, reply.value}));
    return reply;
}

}  // namespace dvrlink

#include "config/search_replies.h"

#include <cstddef>
#include <utility>

#include "config/reply_rules.h"
#include "config/text_fields.h"
#include "device/unpack.h"
#include "dvrlink/search.h"

namespace dvrlink {
namespace {

constexpr uint32_t kStatusNoFile = 109;
constexpr size_t kCountSize = sizeof(uint32_t);

bool FoundNoFile(ByteSpan body) {
    return DecodeHead(body).status == kStatusNoFile;
}

/// How many of the announced records follow the count that a payload begins with. A half-length reply
/// ends two bytes before the end of its last record, which still counts.
uint32_t CountRecords(ByteSpan payload, size_t recordSize, uint32_t announced) {
    const size_t begun = (Slice(payload, kCountSize).size() + recordSize - 1) / recordSize;
    return static_cast<uint32_t>(std::min<size_t>(announced, begun));
}

/// A file page counts with a signed word, and a count below zero announces none.
uint32_t AnnouncedFiles(ByteSpan payload) {
    return static_cast<uint32_t>(std::max(Load<int32_t>(payload).value_or(0), 0));
}

RecordFileInfo ToFileInfo(const RecordFileInfo& wire, const FileSearchCond& condition) {
    // The device sends the size where the host's record has the type word.
    RecordFileInfo file{.channel = condition.channel,
                        .sizeKb = wire.typeWord,
                        .typeWord = condition.typeWord,
                        .start = wire.start,
                        .end = wire.end};
    SetFieldText(AsMutableBytes(file.name), FieldText(AsBytes(wire.name)));
    return file;
}

}  // namespace

DvrReply DecodeFilePage(ByteSpan body, const FileSearchCond& condition) {
    if (FoundNoFile(body)) {
        return {};
    }
    DvrReply reply = UnpackOrReject(body, kCountSize + NET_SDK_FILES_PER_PAGE * sizeof(RecordFileInfo));
    const ByteVector page = std::exchange(reply.data, {});
    const ByteSpan payload = ReplyPayload(body);
    const uint32_t count =
        page.empty() ? 0 : CountRecords(payload, sizeof(RecordFileInfo), AnnouncedFiles(payload));
    for (size_t i = 0; i < count; ++i) {
        const auto wire = Load<RecordFileInfo>(page, kCountSize + i * sizeof(RecordFileInfo));
        Append(reply.data, AsBytes(ToFileInfo(*wire, condition)));
    }
    return reply;
}

DvrReply DecodeFileCount(ByteSpan body) {
    return FoundNoFile(body) ? DvrReply{} : DecodeHead(body);
}

DvrReply DecodeFileTimeList(ByteSpan body, const FileTimeSearchCond& condition) {
    std::optional<DvrReply> reply =
        FoundNoFile(body) ? DvrReply{} : UnpackListReply(body, sizeof(RecordFileInfoEx));
    if (!reply) {
        return RejectReply(body);
    }
    ByteVector list(sizeof(DvrFileTimeList));
    const size_t copied =
        CopyBytes(Slice(MutableByteSpan(list), offsetof(DvrFileTimeList, files)), reply->data);
    Store(list, offsetof(DvrFileTimeList, count), static_cast<uint32_t>(copied / sizeof(RecordFileInfoEx)));
    Store(list, offsetof(DvrFileTimeList, typeWord), condition.typeWord);
    reply->data = std::move(list);
    return std::move(*reply);
}

DvrReply DecodeLogPage(ByteSpan body) {
    DvrReply reply = UnpackOrReject(body, sizeof(DvrLogList));
    if (reply.data.empty()) {
        return reply;
    }
    const ByteSpan payload = ReplyPayload(body);
    const uint32_t count = CountRecords(payload, sizeof(DvrLogEntry), Load<uint32_t>(payload).value_or(0));
    Store(reply.data, offsetof(DvrLogList, count), count);
    std::ranges::fill(Slice(MutableByteSpan(reply.data), kCountSize + count * sizeof(DvrLogEntry)), 0);
    ConvertTextsFromUtf8({.offset = kCountSize + offsetof(DvrLogEntry, text),
                          .width = sizeof(DvrLogEntry::text),
                          .count = count,
                          .stride = sizeof(DvrLogEntry)},
                         reply.data);
    return reply;
}

DvrReply DecodeFaceLibList(ByteSpan body) {
    DvrReply reply = DecodeHead(body);
    Append(reply.data, AsBytes(reply.value));
    Append(reply.data, ReplyPayload(body));
    return reply;
}

}  // namespace dvrlink

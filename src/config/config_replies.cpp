#include "config/config_replies.h"

#include "config/config_types.h"
#include "config/reply_rules.h"
#include "device/unpack.h"

namespace dvrlink {
namespace {

/// Reads the reply as one form from a device of one generation.
std::optional<DvrReply> UnpackAs(const ConfigForm& form, bool allChannels, bool legacy, ByteSpan body) {
    const RecordLayout* layout = form.LayoutFor(legacy);
    const size_t hostSize = allChannels ? form.size : form.oneChannelReplySize;
    const size_t wireSize = layout ? layout->wireSize : hostSize;
    const size_t count = !allChannels ? 1 : legacy ? form.legacyRecords : form.records;
    if (form.Has(kExactLength) && ReplyPayload(body).size() != count * wireSize) {
        return std::nullopt;
    }
    std::optional<DvrReply> reply = UnpackReply(body, count * wireSize);
    if (!reply) {
        return std::nullopt;
    }
    if (layout) {
        ByteVector records(count * hostSize);
        for (size_t i = 0; i < count; ++i) {
            ConvertFromWire(layout->fields, Slice(ByteSpan(reply->data), i * wireSize, wireSize),
                            Slice(MutableByteSpan(records), i * hostSize, hostSize), reply->value);
        }
        reply->data = std::move(records);
    }
    reply->data.resize(allChannels ? form.records * hostSize : hostSize);
    return reply;
}

/// The texts of every record, so that a host that writes back what it read sends the device's own texts.
void ConvertTexts(const ConfigForm& form, MutableByteSpan records) {
    for (size_t offset = 0; offset < records.size(); offset += form.size) {
        for (const TextFields& texts : form.texts) {
            ConvertTextsFromUtf8(texts, Slice(records, offset, form.size));
        }
    }
}

std::optional<DvrReply> DecodeAs(const ConfigForm& form, int32_t channel, bool legacy, ByteSpan body) {
    const bool allChannels = form.IsAllChannels(channel);
    std::optional<DvrReply> reply = UnpackAs(form, allChannels, legacy || form.Has(kEitherGeneration), body);
    if (!reply && form.Has(kEitherGeneration)) {
        reply = UnpackAs(form, allChannels, false, body);
    }
    if (reply && reply->status == kStatusSuccess && !form.texts.empty()) {
        ConvertTexts(form, reply->data);
    }
    return reply;
}

}  // namespace

std::optional<DvrReply> DecodeConfigReply(const ConfigTarget& target, ByteSpan body,
                                          const DeviceTraits& device) {
    std::optional<DvrReply> misfit;
    for (const ConfigForm& form : FindConfigForms(target.subType)) {
        if (form.Has(kWriteOnly)) {
            continue;
        }
        if (auto reply = DecodeAs(form, target.channel, device.IsLegacy(), body)) {
            return reply;
        }
        if (!misfit) {
            misfit = form.Has(kMisfitFails) ? RejectReply(body) : BareRefusal(body);
        }
    }
    return misfit;
}

}  // namespace dvrlink

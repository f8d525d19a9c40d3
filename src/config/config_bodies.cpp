#include "config/config_bodies.h"

#include "config/config_types.h"

namespace dvrlink {
namespace {

/// Tells a current device to apply the one record of a write to all its channels.
constexpr int32_t kApplyToAllChannels = 255;

/// The form of exactly the data's size, counting a legacy device's records of all channels too, so that no
/// record is cut into those of another form; else the usual one.
const ConfigForm* ChooseForm(const ConfigTarget& target, size_t dataSize) {
    const ConfigForm* usual = nullptr;
    for (const ConfigForm& form : FindConfigForms(target.subType)) {
        if (form.Has(kReadOnly)) {
            continue;
        }
        const bool allChannels = form.IsAllChannels(target.channel);
        if (dataSize == size_t{form.size} * (allChannels ? form.records : 1) ||
            (allChannels && dataSize == size_t{form.size} * form.legacyRecords)) {
            return &form;
        }
        usual = usual ? usual : &form;
    }
    return usual;
}

/// How many records a write sends, and for which channel.
struct Extent {
    size_t records;
    int32_t channel;
};

Extent ChooseExtent(const ConfigForm& form, int32_t channel, bool legacy) {
    if (!form.Has(kPerChannel)) {
        return {1, 0};
    }
    if (!form.IsAllChannels(channel)) {
        return {1, channel};
    }
    if (legacy) {
        return {form.legacyRecords, channel};
    }
    return form.Has(kFirstForAll) ? Extent{1, kApplyToAllChannels} : Extent{form.records, channel};
}

bool ConvertTexts(const ConfigForm& form, MutableByteSpan records, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        for (const TextFields& texts : form.texts) {
            if (!ConvertTextsToUtf8(texts, Slice(records, i * form.size, form.size))) {
                return false;
            }
        }
    }
    return true;
}

ByteVector LayOut(const ConfigForm& form, const RecordLayout& layout, ByteSpan records, size_t count) {
    ByteVector wire(count * layout.wireSize);
    for (size_t i = 0; i < count; ++i) {
        ConvertToWire(layout.fields, Slice(records, i * form.size, form.size),
                      Slice(MutableByteSpan(wire), i * layout.wireSize, layout.wireSize));
    }
    return wire;
}

}  // namespace

std::optional<ConfigRequest> BuildConfigWrite(const ConfigTarget& target, ByteSpan data,
                                              const DeviceTraits& device) {
    const ConfigForm* form = ChooseForm(target, data.size());
    if (!form) {
        return std::nullopt;
    }
    const Extent extent = ChooseExtent(*form, target.channel, device.IsLegacy());
    // A legacy device's records of all channels are too few for a current device, which takes all of its own.
    if (data.size() < extent.records * form->size) {
        return std::nullopt;
    }
    ByteVector body = ToVector(data.first(extent.records * form->size));
    // The records of channels that the device lacks may hold anything, so their texts are left alone.
    const size_t inUse = extent.records == 1 ? 1 : std::min<size_t>(extent.records, device.channelTotal);
    if (!ConvertTexts(*form, body, inUse)) {
        return std::nullopt;
    }
    if (const RecordLayout* layout = form->LayoutFor(device.IsLegacy())) {
        body = LayOut(*form, *layout, body, extent.records);
    }
    return SubTypedRequest(target.subType, extent.channel, std::move(body));
}

}  // namespace dvrlink

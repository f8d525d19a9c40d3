#pragma once

#include <cstdint>
#include <span>

#include "config/config_target.h"
#include "config/record_layout.h"
#include "config/text_fields.h"

namespace dvrlink {

/// The sub-type of the commands that write and read a configuration record.
using DvrConfigType = uint32_t;

enum ConfigTrait : uint32_t {
    kReadOnly = 1 << 0,
    kWriteOnly = 1 << 1,
    /// A write names its channel in the sub-header; without this it says 0.
    kPerChannel = 1 << 2,
    /// An all-channel write to a current device sends the first record, which the device applies to all.
    kFirstForAll = 1 << 3,
    /// kAllChannelsAlias addresses all channels too.
    kChannelAlias = 1 << 4,
    /// A reply's length tells its generation, whatever the device announced at login.
    kEitherGeneration = 1 << 5,
    /// The form is recognised by its exact length, so it never comes as a half or as a bare head.
    kExactLength = 1 << 6,
    /// A reply that fits no form fails the read at once, where other types go on waiting.
    kMisfitFails = 1 << 7,
    /// The layout holds for current devices too.
    kAlwaysLaidOut = 1 << 8,
};

/// One form of a configuration type's record; it serves the read and the write.
struct ConfigForm {
    DvrConfigType type;
    uint32_t size;  // of one record, as the host holds it
    uint32_t traits = 0;
    uint32_t records = 1;                  // in an all-channel block
    uint32_t legacyRecords = records;      // those of them that a legacy device has
    const RecordLayout* layout = nullptr;  // a legacy device's, where it is not the host's
    std::span<const TextFields> texts{};
    uint32_t oneChannelReplySize = size;

    constexpr bool Has(ConfigTrait trait) const { return (traits & trait) != 0; }

    constexpr bool IsAllChannels(int32_t channel) const {
        return channel == kAllChannels || (channel == kAllChannelsAlias && Has(kChannelAlias));
    }

    /// Null when the record travels as the host holds it.
    constexpr const RecordLayout* LayoutFor(bool legacy) const {
        return legacy || Has(kAlwaysLaidOut) ? layout : nullptr;
    }
};

/// The forms of a type, the usual one first; none for a type that the library does not know.
std::span<const ConfigForm> FindConfigForms(DvrConfigType type);

}  // namespace dvrlink

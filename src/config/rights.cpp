#include "config/rights.h"

#include "config/text_fields.h"

namespace dvrlink {
namespace {

constexpr std::string_view kGeneralRights[] = {
    "ShutDown",     "ChannelTitle",  "RecordConfig", "Backup",         "StorageManager", "Account",
    "SysInfo",      "QueryLog",      "DelLog",       "SysUpgrade",     "AutoMaintain",   "GeneralConfig",
    "EncodeConfig", "CommConfig",    "NetConfig",    "AlarmConfig",    "VideoConfig",    "PtzConfig",
    "PTZControl",   "DefaultConfig", "Talk_01",      "DigitalManager",
};
constexpr std::string_view kChannelRights[] = {"Monitor_", "Replay_"};

constexpr size_t kMaskSize = 32;
constexpr size_t kWordBits = 32;

/// Where a right sits in a set.
struct Place {
    size_t offset;
    uint32_t granted;  // the bits to set
    uint32_t tested;   // any of these means that it is granted
};

Place PlaceOf(size_t id, RightTable::Form form) {
    if (form == RightTable::Form::Flags) {
        return {id * sizeof(uint32_t), 1, ~uint32_t{0}};
    }
    const uint32_t bit = uint32_t{1} << (id % kWordBits);
    return {id / kWordBits * sizeof(uint32_t), bit, bit};
}

}  // namespace

size_t RightTable::WireSize() const {
    return form_ == Form::Flags ? Count() * sizeof(uint32_t) : kMaskSize;
}

std::vector<std::string> RightTable::Decode(ByteSpan set) const {
    std::vector<std::string> names;
    for (size_t id = 0; id < Count(); ++id) {
        const Place place = PlaceOf(id, form_);
        if ((Load<uint32_t>(set, place.offset).value_or(0) & place.tested) != 0) {
            names.push_back(GetRightName(id));
        }
    }
    return names;
}

void RightTable::Grant(MutableByteSpan set, std::string_view name) const {
    if (const std::optional<size_t> id = GetRightId(name)) {
        const Place place = PlaceOf(*id, form_);
        Store(set, place.offset, Load<uint32_t>(set, place.offset).value_or(0) | place.granted);
    }
}

size_t RightTable::Count() const {
    return std::size(kGeneralRights) + std::size(kChannelRights) * channels_;
}

std::string RightTable::GetRightName(size_t id) const {
    if (id < std::size(kGeneralRights)) {
        return std::string(kGeneralRights[id]);
    }
    const size_t index = id - std::size(kGeneralRights);
    const size_t number = index % channels_ + 1;
    return NumberedName(kChannelRights[index / channels_], number);
}

std::optional<size_t> RightTable::GetRightId(std::string_view name) const {
    for (size_t id = 0; id < Count(); ++id) {
        if (GetRightName(id) == name) {
            return id;
        }
    }
    return std::nullopt;
}

}  // namespace dvrlink

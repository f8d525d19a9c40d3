#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/os/bytes.h"

namespace dvrlink {

/// The rights of one device generation. They are numbered from 0: the general rights, the right to watch
/// each channel, and the right to replay each channel.
class RightTable {
public:
    /// How a set of rights travels: a word for each right, or a bit.
    enum class Form { Flags, Mask };

    constexpr RightTable(size_t channels, Form form) : channels_(channels), form_(form) {}

    /// The bytes that a set of rights takes on the wire.
    size_t WireSize() const;
    /// The names of the rights in the set, in the order of their numbers.
    std::vector<std::string> Decode(ByteSpan set) const;
    /// Adds a right to the set, unless this generation knows none of that name.
    void Grant(MutableByteSpan set, std::string_view name) const;

private:
    size_t Count() const;
    std::string GetRightName(size_t id) const;
    std::optional<size_t> GetRightId(std::string_view name) const;

    size_t channels_;
    Form form_;
};

constexpr RightTable kRightTable32{32, RightTable::Form::Flags};
constexpr RightTable kRightTable64{64, RightTable::Form::Mask};

}  // namespace dvrlink

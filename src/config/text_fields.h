#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/os/bytes.h"

namespace dvrlink {

/// What follows a converted text that is shorter than its field.
enum class TextFill {
    Zeros,
    Terminator,  // and then the bytes that were there
};

/// What becomes of a host's text that takes more than 64 bytes in UTF-8.
enum class TextOverflow { SendUnconverted, Cut, Refuse };

/// Evenly spaced texts of a record, which the host holds in its code page and the device in UTF-8.
struct TextFields {
    uint32_t offset = 0;
    uint32_t width = 64;
    uint32_t count = 1;
    uint32_t stride = 0;
    TextFill onRead = TextFill::Zeros;
    TextFill onWrite = TextFill::Zeros;
    TextOverflow overflow = TextOverflow::SendUnconverted;
};

constexpr uint32_t kTitleSize = 64;
constexpr uint32_t kTitleCount = 64;
constexpr uint32_t kLegacyTitleCount = 32;

/// The titles of the first `count` camera channels.
constexpr TextFields ChannelTitles(uint32_t count) {
    return {.width = kTitleSize, .count = count, .stride = kTitleSize, .overflow = TextOverflow::Cut};
}

/// The name that a device gives to something of a channel: the prefix and a number of two digits.
std::string NumberedName(std::string_view prefix, size_t number);

/// Converts in place. False when a text is too long and the record must not be sent.
[[nodiscard]] bool ConvertTextsToUtf8(const TextFields& texts, MutableByteSpan record);
void ConvertTextsFromUtf8(const TextFields& texts, MutableByteSpan record);

}  // namespace dvrlink

#include "config/text_fields.h"

#include "foundation/os/text.h"

namespace dvrlink {
namespace {

/// Devices take no longer text, even where the field is wider.
constexpr size_t kMaxUtf8Length = 64;

MutableByteSpan FieldAt(const TextFields& texts, MutableByteSpan record, size_t index) {
    return Slice(record, texts.offset + index * texts.stride, texts.width);
}

void Fill(MutableByteSpan field, std::string_view text, TextFill fill) {
    if (fill == TextFill::Terminator) {
        field = Slice(field, 0, FieldText(TextBytes(text)).size() + 1);
    }
    SetFieldText(field, text);
}

}  // namespace

std::string NumberedName(std::string_view prefix, size_t number) {
    return std::string(prefix).append(number < 10 ? "0" : "").append(std::to_string(number));
}

bool ConvertTextsToUtf8(const TextFields& texts, MutableByteSpan record) {
    for (size_t i = 0; i < texts.count; ++i) {
        const MutableByteSpan field = FieldAt(texts, record, i);
        const std::string utf8 = AnsiToUtf8(FieldText(field));
        if (utf8.size() <= kMaxUtf8Length) {
            Fill(field, utf8, texts.onWrite);
        } else if (texts.overflow == TextOverflow::Cut) {
            // Between characters, so that the device is not sent half of one.
            Fill(field, Utf8Prefix(utf8, field.size()), texts.onWrite);
        } else if (texts.overflow == TextOverflow::Refuse) {
            return false;
        }
    }
    return true;
}

void ConvertTextsFromUtf8(const TextFields& texts, MutableByteSpan record) {
    for (size_t i = 0; i < texts.count; ++i) {
        const MutableByteSpan field = FieldAt(texts, record, i);
        Fill(field, Utf8ToAnsi(FieldText(field)), texts.onRead);
    }
}

}  // namespace dvrlink

#include "foundation/os/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

#include "platform/code_page.h"

namespace dvrlink {
namespace {

using platform::CodePage;

constexpr char kReplacement = '?';
constexpr size_t kDoubleByte = 2;
constexpr char32_t kLastOfFirstPlane = 0xFFFF;

/// One UTF-8 sequence.
struct Sequence {
    char32_t character;
    size_t length;
};

bool IsAscii(char byte) {
    return (byte & 0x80) == 0;
}

std::string_view UpToTerminator(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

/// The sequence at the start of a text, judged by its first byte alone.
std::optional<Sequence> Utf8DecodeChar(std::string_view text) {
    constexpr size_t kLongest = 6;
    const auto lead = static_cast<uint8_t>(text.front());
    const size_t length = std::countl_one(lead);
    if (length == 0) {
        return Sequence{lead, 1};
    }
    if (length == 1 || length > std::min(kLongest, text.size())) {
        return std::nullopt;
    }
    char32_t character = lead & (0x7F >> length);
    for (const char byte : text.substr(1, length - 1)) {
        character = character << 6 | (byte & 0x3F);
    }
    return Sequence{character, length};
}

std::string Utf8EncodeChar(char32_t character) {
    if (character < 0x80) {
        return std::string(1, static_cast<char>(character));
    }
    const size_t length = character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
    std::string bytes(length, '\0');
    for (size_t i = length - 1; i > 0; --i, character >>= 6) {
        bytes[i] = static_cast<char>(0x80 | (character & 0x3F));
    }
    bytes.front() = static_cast<char>(0xFF00 >> length | character);
    return bytes;
}

/// The sequence at the start of a text, if it is the one way to spell a Unicode character.
std::optional<Sequence> DecodeWellFormed(std::string_view text) {
    const auto sequence = Utf8DecodeChar(text);
    if (!sequence) {
        return std::nullopt;
    }
    const char32_t character = sequence->character;
    const bool isUnicode = character < 0xD800 || (character > 0xDFFF && character <= 0x10FFFF);
    return isUnicode && text.starts_with(Utf8EncodeChar(character)) ? sequence : std::nullopt;
}

/// Copies ASCII, converts every other sequence, and skips each byte that starts none.
template <typename Decode, typename Convert>
std::string ConvertUtf8(std::string_view text, Decode decode, Convert convert) {
    std::string result;
    while (!text.empty()) {
        const std::optional<Sequence> sequence = decode(text);
        if (sequence) {
            result += sequence->length == 1 ? std::string(1, text.front()) : convert(sequence->character);
        }
        text.remove_prefix(sequence ? sequence->length : 1);
    }
    return result;
}

std::string KeepWellFormed(std::string_view utf8) {
    return ConvertUtf8(utf8, DecodeWellFormed, Utf8EncodeChar);
}

std::string ToSingleByte(std::string_view utf8, CodePage& codePage) {
    return ConvertUtf8(utf8, DecodeWellFormed, [&](char32_t character) {
        const std::string bytes = codePage.Encode(character);
        return bytes.size() == 1 ? bytes : std::string(1, kReplacement);
    });
}

std::string ToDoubleByte(std::string_view utf8, CodePage& codePage) {
    return ConvertUtf8(utf8, Utf8DecodeChar, [&](char32_t character) {
        // A terminator would end the text, and a double-byte code page has no room beyond the first plane.
        if (character == U'\0' || character > kLastOfFirstPlane) {
            return std::string(1, kReplacement);
        }
        const std::string bytes = codePage.Encode(character);
        return bytes.size() > kDoubleByte ? std::string(1, kReplacement) : bytes;
    });
}

std::string FromSingleByte(std::string_view ansi, CodePage& codePage) {
    std::string utf8;
    for (const char byte : ansi) {
        if (IsAscii(byte)) {
            utf8 += byte;
        } else {
            const auto spelled = codePage.Decode({&byte, 1});
            utf8 += Utf8EncodeChar(spelled ? spelled->character : kReplacement);
        }
    }
    return utf8;
}

/// Reads each character in as many bytes as the code page gives it. A byte that begins none is dropped.
std::string FromDoubleByte(std::string_view ansi, CodePage& codePage) {
    std::string utf8;
    while (!ansi.empty()) {
        size_t length = 1;
        if (IsAscii(ansi.front())) {
            utf8 += ansi.front();
        } else if (const auto spelled = codePage.Decode(ansi)) {
            utf8 += Utf8EncodeChar(spelled->character);
            length = spelled->length;
        }
        ansi.remove_prefix(length);
    }
    return utf8;
}

using Conversion = std::string(std::string_view text, CodePage& codePage);

std::string ConvertText(std::string_view text, Conversion& singleByte, Conversion& doubleByte) {
    text = UpToTerminator(text);
    if (std::ranges::all_of(text, IsAscii)) {
        return std::string(text);
    }
    const auto codePage = CodePage::OfSystem();
    const CodePage::Kind kind = codePage->GetKind();
    if (kind == CodePage::Kind::Utf8) {
        return KeepWellFormed(text);
    }
    return kind == CodePage::Kind::SingleByte ? singleByte(text, *codePage) : doubleByte(text, *codePage);
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    return ConvertText(utf8, ToSingleByte, ToDoubleByte);
}

std::string AnsiToUtf8(std::string_view ansi) {
    return ConvertText(ansi, FromSingleByte, FromDoubleByte);
}

std::string_view Utf8Prefix(std::string_view utf8, size_t size) {
    if (utf8.size() <= size) {
        return utf8;
    }
    // The first byte left out must begin a character, not follow one.
    while (size > 0 && (static_cast<uint8_t>(utf8[size]) & 0xC0) == 0x80) {
        --size;
    }
    return utf8.substr(0, size);
}

}  // namespace dvrlink

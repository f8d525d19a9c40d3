#include "platform/code_page.h"

#include <windows.h>

#include <algorithm>
#include <array>

namespace dvrlink::platform {
namespace {

constexpr size_t kLongestCharacter = 4;
constexpr char kStandIn = '?';

// UTF-16 spells a character beyond the first plane as two surrogates of ten bits each.
constexpr char32_t kSecondPlane = 0x10000;
constexpr char32_t kSurrogateRange = 0x400;

std::wstring ToUtf16(char32_t character) {
    if (character < kSecondPlane) {
        return {static_cast<wchar_t>(character)};
    }
    const char32_t offset = character - kSecondPlane;
    return {static_cast<wchar_t>(HIGH_SURROGATE_START + offset / kSurrogateRange),
            static_cast<wchar_t>(LOW_SURROGATE_START + offset % kSurrogateRange)};
}

char32_t FromUtf16(const std::array<wchar_t, 2>& units) {
    if (!IS_SURROGATE_PAIR(units[0], units[1])) {
        return units[0];
    }
    return kSecondPlane + (units[0] - HIGH_SURROGATE_START) * kSurrogateRange +
           (units[1] - LOW_SURROGATE_START);
}

class AnsiCodePage final : public CodePage {
public:
    Kind GetKind() const override {
        if (number_ == CP_UTF8) {
            return Kind::Utf8;
        }
        CPINFO info{};
        return GetCPInfo(number_, &info) && info.MaxCharSize > 1 ? Kind::DoubleByte : Kind::SingleByte;
    }

    std::string Encode(char32_t character) override {
        const std::wstring units = ToUtf16(character);
        std::string bytes(kLongestCharacter, '\0');
        // Without flags the system gives a character for every one: a close one, or its default "?".
        const int length =
            WideCharToMultiByte(number_, 0, units.data(), static_cast<int>(units.size()), bytes.data(),
                                static_cast<int>(bytes.size()), nullptr, nullptr);
        return length > 0 ? bytes.substr(0, length) : std::string(1, kStandIn);
    }

    std::optional<Spelled> Decode(std::string_view bytes) override {
        // The system converts all or nothing, so the first character is the shortest prefix that converts.
        const int longest = static_cast<int>(std::min(bytes.size(), kLongestCharacter));
        for (int length = 1; length <= longest; ++length) {
            std::array<wchar_t, 2> units{};
            if (MultiByteToWideChar(number_, MB_ERR_INVALID_CHARS, bytes.data(), length, units.data(),
                                    units.size()) > 0) {
                return Spelled{FromUtf16(units), static_cast<size_t>(length)};
            }
        }
        return std::nullopt;
    }

private:
    const UINT number_ = GetACP();
};

}  // namespace

std::unique_ptr<CodePage> CodePage::OfSystem() {
    return std::make_unique<AnsiCodePage>();
}

}  // namespace dvrlink::platform

#include "platform/code_page.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>

namespace dvrlink::platform {
namespace {

constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr size_t kLongestCharacter = 4;
// iconv has no character of its own for one that a code set lacks.
constexpr char kStandIn = '?';

/// One direction of iconv. It is opened at its first use, because most texts are plain ASCII.
class Converter {
public:
    Converter(std::string from, std::string to) : from_(std::move(from)), to_(std::move(to)) {}

    /// The number of bytes written, if the whole input converts into the room.
    std::optional<size_t> Convert(std::string_view input, std::span<char> output) {
        if (!descriptor_ && !Open()) {
            return std::nullopt;
        }
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        char* out = output.data();
        size_t outLeft = output.size();
        iconv(descriptor_.get(), &in, &inLeft, &out, &outLeft);
        // Some code sets hold a character back in case a combining one follows.
        const size_t flushed = iconv(descriptor_.get(), nullptr, nullptr, &out, &outLeft);
        iconv(descriptor_.get(), nullptr, nullptr, nullptr, nullptr);
        if (inLeft != 0 || flushed == static_cast<size_t>(-1)) {
            return std::nullopt;
        }
        return output.size() - outLeft;
    }

private:
    struct Closer {
        void operator()(iconv_t descriptor) const { iconv_close(descriptor); }
    };

    bool Open() {
        iconv_t descriptor = iconv_open(to_.c_str(), from_.c_str());
        if (reinterpret_cast<intptr_t>(descriptor) == -1) {
            return false;
        }
        descriptor_.reset(descriptor);
        return true;
    }

    std::string from_;
    std::string to_;
    std::unique_ptr<void, Closer> descriptor_;
};

class IconvCodePage final : public CodePage {
public:
    IconvCodePage(const std::string& codeSet, Kind kind)
        : kind_(kind), encoder_(kUtf32, codeSet), decoder_(codeSet, kUtf32) {}

    Kind GetKind() const override { return kind_; }

    std::string Encode(char32_t character) override {
        // GB18030 and the EUC sets have longer forms too, which a double-byte text cannot hold.
        std::string bytes(kind_ == Kind::DoubleByte ? 2 : kLongestCharacter, '\0');
        const auto length =
            encoder_.Convert({reinterpret_cast<const char*>(&character), sizeof character}, bytes);
        return length && *length > 0 ? bytes.substr(0, *length) : std::string(1, kStandIn);
    }

    std::optional<Spelled> Decode(std::string_view bytes) override {
        // A character that is cut short does not convert, so the first one is the shortest prefix that does.
        for (size_t length = 1; length <= std::min(bytes.size(), kLongestCharacter); ++length) {
            std::array<char, sizeof(char32_t)> character{};
            if (decoder_.Convert(bytes.substr(0, length), character) == character.size()) {
                return Spelled{std::bit_cast<char32_t>(character), length};
            }
        }
        return std::nullopt;
    }

private:
    Kind kind_;
    Converter encoder_;
    Converter decoder_;
};

}  // namespace

std::unique_ptr<CodePage> CodePage::OfSystem() {
    const std::string codeSet = nl_langinfo(CODESET);
    // A host that never chose a locale is in the C locale, whose code set is ASCII in name only.
    if (codeSet == kUtf8 || codeSet == "ANSI_X3.4-1968" || codeSet == "ASCII") {
        return std::make_unique<IconvCodePage>(kUtf8, Kind::Utf8);
    }
    return std::make_unique<IconvCodePage>(codeSet, MB_CUR_MAX == 1 ? Kind::SingleByte : Kind::DoubleByte);
}

}  // namespace dvrlink::platform

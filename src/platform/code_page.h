#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dvrlink::platform {

/// Converts single characters to and from a multibyte code page. One thread uses an object at a time.
class CodePage {
public:
    enum class Kind { Utf8, SingleByte, DoubleByte };

    /// A character and the number of bytes that spell it.
    struct Spelled {
        char32_t character;
        size_t length;

        bool operator==(const Spelled&) const = default;
    };

    /// The code page of the host's texts at this moment; never null.
    static std::unique_ptr<CodePage> OfSystem();
    virtual ~CodePage() = default;

    virtual Kind GetKind() const = 0;
    /// The bytes of one character. Where the code page lacks it, they are what the system puts in its place,
    /// which may be a character that looks like it, or "?" where the system has nothing to put.
    virtual std::string Encode(char32_t character) = 0;
    /// The character that the bytes begin with, if they begin one.
    virtual std::optional<Spelled> Decode(std::string_view bytes) = 0;
};

}  // namespace dvrlink::platform

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/code_page.h"

namespace dvrlink::test {
namespace {

std::string WithoutFlags(const std::wstring& units) {
    std::string bytes(8, '\0');
    bytes.resize(WideCharToMultiByte(CP_ACP, 0, units.data(), static_cast<int>(units.size()), bytes.data(),
                                     static_cast<int>(bytes.size()), nullptr, nullptr));
    return bytes;
}

// A host's own conversion puts a close character, or its default one, for a character that the code page
// lacks.
TEST(PlatformCodePage, EncodesAsTheSystemDoesWithoutFlags) {
    const auto codePage = platform::CodePage::OfSystem();
    for (const wchar_t character : {L'\u00C9', L'\u0101', L'\u20AC', L'\u0E01', L'\uFF3C'}) {
        EXPECT_EQ(codePage->Encode(character), WithoutFlags({character})) << static_cast<int>(character);
    }
    EXPECT_EQ(codePage->Encode(U'\U0001F3A5'), WithoutFlags(L"\U0001F3A5"));
}

}  // namespace
}  // namespace dvrlink::test

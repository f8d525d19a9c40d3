/*
 * Checks the conversion of text between UTF-8 and the system's code page, and the cutting of UTF-8
 * to a size in bytes. The conversion tests switch the code page for the length of one helper call
 * and run a table in each direction. The tables fix what happens to bad input: malformed bytes
 * vanish, while a character that the code page lacks becomes a question mark.
 */
#include "foundation/os/text.h"

#include <gtest/gtest.h>

#include "support/scoped_code_page.h"

namespace dvrlink::test {
namespace {

using namespace std::string_view_literals;

struct Case {
    std::string_view from;
    std::string_view to;
};

// The two tables have opposite directions: `from` is UTF-8 in the first and code page bytes in the
// second. A skip returns from this helper alone, so a test should do nothing after calling it.
void ExpectConversions(ScopedCodePage::Name name, std::initializer_list<Case> fromDevice,
                       std::initializer_list<Case> toDevice) {
    const ScopedCodePage codePage(name);
    if (!codePage.IsActive()) {
        GTEST_SKIP() << ScopedCodePage::kUnavailable;
    }
    for (const auto& [utf8, ansi] : fromDevice) {
        EXPECT_EQ(Utf8ToAnsi(utf8), ansi);
    }
    for (const auto& [ansi, utf8] : toDevice) {
        EXPECT_EQ(AnsiToUtf8(ansi), utf8);
    }
}

TEST(Text, AsciiPassesUpToItsTerminator) {
    // The sv suffix keeps the bytes behind the embedded terminator in the view. Without it the
    // view would end there by itself and the test would prove nothing.
    EXPECT_EQ(Utf8ToAnsi("Gate 1\0\xE4\xB8\xAD"sv), "Gate 1");
    EXPECT_EQ(AnsiToUtf8("Gate 1\0\xD6\xD0"sv), "Gate 1");
    EXPECT_EQ(Utf8ToAnsi({}), "");
}

TEST(Text, ConvertsADoubleByteCodePage) {
    // The unchecked case works because the low six bits of 38 and 2D equal those of B8 and AD, so
    // E4 38 2D also yields U+4E2D.
    ExpectConversions(ScopedCodePage::Gbk,
                      {
                          {"x\xE4\xB8\xAD\xE6\x96\x87y", "x\xD6\xD0\xCE\xC4y"},
                          {"\xC3\xA9", "\xA8\xA6"},
                          {"x\x80y\xFE\xFF", "xy"},      // bytes that start nothing
                          {"x\xE4y", "xy"},              // a sequence cut short
                          {"\xE4\x38\x2D", "\xD6\xD0"},  // following bytes are not checked
                          {"\xF0\x94\xB8\xADx", "?x"},   // U+14E2D is beyond two bytes
                          {"\xE2\x82\xACx", "\x80x"},    // the euro sign has one byte
                          {"\xE0\xB8\x81x", "?x"},       // Thai has none
                          {"\xC0\x80x", "?x"},           // nor may a terminator come in two bytes
                      },
                      {
                          {"x\xD6\xD0\xCE\xC4y", "x\xE4\xB8\xAD\xE6\x96\x87y"},
                          {"\xA8\xA6", "\xC3\xA9"},
                          {"\x81\x40x", "\xE4\xB8\x82x"},  // a second byte in the ASCII range
                          {"\x80x\x80", "\xE2\x82\xACx\xE2\x82\xAC"},
                          {"\xFF\xFFx", "x"},
                          {"\x81 x\xFF\xD6\xD0", " x\xE4\xB8\xAD"},  // bytes that begin no character
                          {"x\xD6", "x"},
                      });
}

TEST(Text, ConvertsASingleByteCodePage) {
    ExpectConversions(ScopedCodePage::Latin1,
                      {
                          {"T\xC3\xBCr \xC3\xA9", "T\xFCr \xE9"},
                          {"x\xE4\xB8\xADy", "x?y"},
                          {"x\xC3yz", "xyz"},
                      },
                      {{"T\xFCr \xE9", "T\xC3\xBCr \xC3\xA9"}});
}

// The text has characters of one, two, three and four bytes, so it may be cut at 0, 1, 3, 6 and
// 10. Size 5 falls inside the third character and goes back to 3; size 11 exceeds the text and
// returns it whole.
TEST(Text, CutsUtf8BetweenCharacters) {
    constexpr std::string_view kText = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xA5";
    const std::pair<size_t, std::string_view> cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a"},
        {3, "a\xC3\xA9"},
        {5, "a\xC3\xA9"},
        {6, kText.substr(0, 6)},
        {9, kText.substr(0, 6)},
        {10, kText},
        {11, kText},
    };
    for (const auto& [size, prefix] : cases) {
        EXPECT_EQ(Utf8Prefix(kText, size), prefix) << size;
    }
}

// One table serves both directions, since both sides are UTF-8 and just malformed parts are
// dropped. C0 80 is an overlong terminator and ED A0 80 a surrogate; both vanish whole.
TEST(Text, KeepsWellFormedUtf8InAUtf8CodePage) {
    constexpr std::string_view kMixed = "x\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xA5y";
    const std::initializer_list<Case> cases = {
        {kMixed, kMixed},   {"x\x80y", "xy"},     {"x\xC3yz", "xyz"},
        {"x\xE4\xB8", "x"}, {"x\xC0\x80y", "xy"}, {"x\xED\xA0\x80y", "xy"},
    };
    ExpectConversions(ScopedCodePage::Utf8, cases, cases);
}

}  // namespace
}  // namespace dvrlink::test

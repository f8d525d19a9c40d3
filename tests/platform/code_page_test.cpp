/*
 * Checks how the system's code page is recognised and how single characters are encoded and
 * decoded in it. Most tests pass one sample character to a shared check, which runs under a
 * temporarily switched code page and is skipped where that is unavailable.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/scoped_code_page.h"

namespace dvrlink::test {
namespace {

using Kind = platform::CodePage::Kind;
using Spelled = platform::CodePage::Spelled;

struct Sample {
    char32_t character;
    std::string bytes;
    /// A character that the code page lacks and that looks like none that it has.
    std::optional<char32_t> lacking;
};

void CheckCodePage(ScopedCodePage::Name name, Kind kind, const Sample& sample) {
    const ScopedCodePage scope(name);
    if (!scope.IsActive()) {
        GTEST_SKIP() << ScopedCodePage::kUnavailable;
    }
    const auto codePage = platform::CodePage::OfSystem();
    // The sample's byte count drives the checks below. One byte less must decode to nothing, which
    // for a single-byte page means empty input, and a following letter must not be counted in the
    // length.
    const size_t length = sample.bytes.size();
    EXPECT_EQ(codePage->GetKind(), kind);
    if (sample.lacking) {
        EXPECT_EQ(codePage->Encode(*sample.lacking), "?");
    }
    EXPECT_EQ(codePage->Encode(sample.character), sample.bytes);
    EXPECT_EQ(codePage->Decode(sample.bytes.substr(0, length - 1)), std::nullopt);
    EXPECT_EQ(codePage->Decode(sample.bytes + "a"), (Spelled{sample.character, length}));
    EXPECT_EQ(codePage->Decode("a" + sample.bytes), (Spelled{U'a', 1}));
}

TEST(PlatformCodePage, Gbk) {
    CheckCodePage(ScopedCodePage::Gbk, Kind::DoubleByte, {0x4E2D, "\xD6\xD0", 0x0E01});
}

TEST(PlatformCodePage, GbkReadsEachCharacterInItsOwnLength) {
    const ScopedCodePage scope(ScopedCodePage::Gbk);
    if (!scope.IsActive()) {
        GTEST_SKIP() << ScopedCodePage::kUnavailable;
    }
    const auto codePage = platform::CodePage::OfSystem();
    EXPECT_EQ(codePage->Decode("\x80\xD6\xD0"), (Spelled{0x20AC, 1}));
    // 5C is a backslash on its own, but after a lead byte it belongs to the character. The space
    // in the next line cannot be a second byte, so nothing is decoded.
    EXPECT_EQ(codePage->Decode("\x81\x5C"), (Spelled{0x4E57, 2}));
    EXPECT_EQ(codePage->Decode("\x81 x"), std::nullopt);
}

TEST(PlatformCodePage, ShiftJis) {
    // The second byte of this sample is 5C too.
    CheckCodePage(ScopedCodePage::ShiftJis, Kind::DoubleByte, {0x8868, "\x95\x5C", 0x0E01});
}

TEST(PlatformCodePage, Latin1) {
    CheckCodePage(ScopedCodePage::Latin1, Kind::SingleByte, {0xE9, "\xE9", 0x0E01});
}

TEST(PlatformCodePage, Utf8) {
    // The sample lies above U+FFFF and takes four bytes. UTF-8 can encode every character, so none
    // is given as lacking.
    CheckCodePage(ScopedCodePage::Utf8, Kind::Utf8, {0x1F3A5, "\xF0\x9F\x8E\xA5", std::nullopt});
}

}  // namespace
}  // namespace dvrlink::test

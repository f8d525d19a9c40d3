#include <string>

#include "config/config_fixture.h"
#include "support/scoped_code_page.h"

namespace dvrlink::test {
namespace {

const std::string kUtf8 = "\xE4\xB8\xAD";
const std::string kGbk = "\xD6\xD0";

std::string Repeat(const std::string& text, size_t count) {
    std::string result;
    for (size_t i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

/// A record of zeros with one text, which is cut to its 64 bytes.
Bytes WithText(size_t size, size_t offset, const std::string& text) {
    return ByteWriter().Zeros(offset).Text(text, 64).PadTo(size).Take();
}

struct TextCase {
    uint32_t id, size, offset;
    enum { kSentAsItIs, kRefused, kCut } whenTooLong = kSentAsItIs;
};

constexpr TextCase kTexts[] = {
    {20, 144, 0},
    {168, 112, 1},
    {38, 1680, 66},
    {38, 1680, 4 * 336 + 132},
    {39, 524, 401},
    {39, 540, 404},
    {108, 1600, 1500},
    {94, 264, 136, TextCase::kRefused},
    {44, 472, 208, TextCase::kRefused},
    {44, 1816, 208, TextCase::kRefused},
    {30, 348, 280, TextCase::kRefused},
    {31, 4096, 3 * 64, TextCase::kCut},
};

void CheckTextsBothWays(const std::string& hostCharacter) {
    ConfigDevice device;
    for (const TextCase& test : kTexts) {
        SCOPED_TRACE("id " + std::to_string(test.id) + " at " + std::to_string(test.offset));
        const std::string hostText = Repeat(hostCharacter, 21) + "a";
        const Bytes wire = WithText(test.size, test.offset, Repeat(kUtf8, 21) + "a");  // fills the field
        Bytes host = WithText(test.size, test.offset, hostText);
        ASSERT_EQ(device.Set(test.id, 0, host), 1);
        EXPECT_EQ(device.TakeRequest().Payload(), wire);
        EXPECT_EQ(host, WithText(test.size, test.offset, hostText)) << "the host's record was changed";

        device.Answer(test.id == 31 ? 1048 : 1042, wire);
        const Bytes read = device.Get(test.id, 0, test.size).record;
        EXPECT_EQ(ReadText(read, test.offset, 64), hostText);
        device.ClearRequests();
    }
}

using ConfigTexts = ConfigFixture;

TEST_F(ConfigTexts, AUtf8HostSeesWhatTheDeviceSees) {
    const ScopedCodePage codePage(ScopedCodePage::Utf8);
    if (!codePage.IsActive()) {
        GTEST_SKIP() << ScopedCodePage::kUnavailable;
    }
    CheckTextsBothWays(kUtf8);

    // The stray byte is dropped, and the text that is now shorter must not keep its old end.
    ConfigDevice device;
    for (const TextCase& test : kTexts) {
        ASSERT_EQ(device.Set(test.id, 0, WithText(test.size, test.offset, "a\x80z")), 1);
        EXPECT_EQ(ReadText(device.TakeRequest().Payload(), test.offset, 64), "az") << test.id;
    }
}

class GbkTexts : public ConfigFixture {
protected:
    void SetUp() override {
        if (!codePage_.IsActive()) {
            GTEST_SKIP() << ScopedCodePage::kUnavailable;
        }
        ConfigFixture::SetUp();
    }

private:
    const ScopedCodePage codePage_{ScopedCodePage::Gbk};
};

TEST_F(GbkTexts, AreConvertedBothWays) {
    CheckTextsBothWays(kGbk);
}

TEST_F(GbkTexts, FromTheHostAreReadCharacterByCharacter) {
    ConfigDevice device;
    // The euro sign takes one byte, 0xFF begins no character, and the lead byte at the end has lost its pair.
    ASSERT_EQ(device.Set(20, 0, WithText(144, 0, "\x80 1\xFF-2\x81\x40\xD6")), 1);
    EXPECT_EQ(ReadText(device.TakeRequest().Payload(), 0, 64), "\xE2\x82\xAC 1-2\xE4\xB8\x82");
}

TEST_F(GbkTexts, FromTheDeviceGoOnPastACharacterOfOneByteOrNone) {
    ConfigDevice device;
    // Thai and U+1F3A5 have no GBK form, and the euro sign has one byte.
    device.Answer(1042, WithText(144, 0, "CAM\xE0\xB8\x81RA \xE2\x82\xAC 5 \xF0\x9F\x8E\xA5 x"));
    EXPECT_EQ(ReadText(device.Get(20, 0, 144).record, 0, 64), "CAM?RA \x80 5 ? x");
}

TEST_F(GbkTexts, ThatOutgrowTheirFieldFollowTheRuleOfTheirRecord) {
    ConfigDevice device;
    for (const TextCase& test : kTexts) {
        const Bytes host = WithText(test.size, test.offset, Repeat(kGbk, 22));
        ASSERT_EQ(device.Set(test.id, 0, host), test.whenTooLong == TextCase::kRefused ? -11200 : 1)
            << test.id;
        if (test.whenTooLong != TextCase::kRefused) {
            // The 22nd character would take the field's last byte and two beyond it.
            const Bytes cut = WithText(test.size, test.offset, Repeat(kUtf8, 21));
            EXPECT_EQ(device.TakeRequest().Payload(), test.whenTooLong == TextCase::kCut ? cut : host)
                << test.id;
        }
    }
}

TEST_F(GbkTexts, AreConvertedOnlyForChannelsThatTheDeviceHas) {
    // Those of both counts.
    for (const bool legacy : {false, true}) {
        ConfigDevice device({.legacy = legacy, .firstChannels = 16, .secondChannels = 4});
        constexpr TextCase kBlocks[] = {{31, 64, 0}, {30, 348, 280}};
        for (const TextCase& test : kBlocks) {
            const auto block = [&](size_t records, size_t converted) {
                ByteWriter writer;
                for (size_t i = 0; i < records; ++i) {
                    writer.Raw(WithText(test.size, test.offset, i < converted ? kUtf8 : kGbk));
                }
                return writer.Take();
            };
            ASSERT_EQ(device.Set(test.id, kAll, block(64, 0)), 1);
            EXPECT_TRUE(SameBytes(device.TakeRequest().Payload(), block(legacy ? 32 : 64, 20))) << test.id;
        }
    }
}

TEST_F(GbkTexts, ThatWereReadAreWrittenBackAsTheDeviceSentThem) {
    constexpr uint32_t kChannels = 16 + 4;
    for (const bool legacy : {false, true}) {
        ConfigDevice device({.legacy = legacy, .firstChannels = 16, .secondChannels = 4});
        constexpr TextCase kBlocks[] = {{31, 64, 0}, {30, 348, 280}};
        for (const TextCase& test : kBlocks) {
            SCOPED_TRACE("id " + std::to_string(test.id) + (legacy ? ", legacy" : ""));
            // Each channel that the device has names itself; the others are empty.
            const auto block = [&](const std::string& character, size_t records) {
                ByteWriter writer;
                for (size_t i = 0; i < records; ++i) {
                    const std::string text = i < kChannels ? Repeat(character, 1 + i % 3) + "x" : "";
                    writer.Raw(WithText(test.size, test.offset, text));
                }
                return writer.Take();
            };
            const Bytes sent = block(kUtf8, legacy ? 32 : 64);
            device.Answer(test.id == 31 ? 1048 : 1042, sent);
            const ReadOutcome read = device.Get(test.id, kAll, 64 * test.size);
            ASSERT_EQ(read.result, 1);
            EXPECT_TRUE(SameBytes(read.record, block(kGbk, 64)));
            device.ClearRequests();

            ASSERT_EQ(device.Set(test.id, kAll, read.record), 1);
            EXPECT_TRUE(SameBytes(device.TakeRequest().Payload(), sent));
        }
    }
}

TEST_F(GbkTexts, OfUsersAndOfTheLogAreConverted) {
    ConfigDevice device;
    const auto group = [](const std::string& name) {
        return ByteWriter().U32(0).Text(name, 32).Text(kGbk, 32).PadTo(8260).Take();
    };
    ASSERT_EQ(device.Set(5, kAll, group(Repeat(kGbk, 10) + "ab")), 1);
    const Bytes wire = ByteWriter().Zeros(32).Text(Repeat(kUtf8, 10) + "ab", 32).Text(kUtf8, 32).Take();
    EXPECT_EQ(device.TakeRequest().Payload(), wire);
    EXPECT_EQ(device.Set(5, kAll, group(Repeat(kGbk, 11))), -11200);

    ASSERT_EQ(device.Set(8, kAll, ByteWriter().U32(7).Text(kGbk, 32).Text(kGbk, 32).Text(kGbk, 32).Take()),
              1);
    EXPECT_EQ(device.TakeRequest().Payload(),
              ByteWriter().U32(7).Text(kUtf8, 32).Text(kGbk, 32).Text(kGbk, 32).Take());

    device.Answer(1474, ByteWriter().U32(1).Raw(wire).PadTo(3076).Take());
    EXPECT_EQ(ReadBytes(device.Get(1, kAll, 921364).record, 8200, 8260), group(Repeat(kGbk, 10) + "ab"));

    const auto page = [](const std::string& character) {
        return ByteWriter()
            .U32(2)
            .Zeros(160 + 56)
            .Text(Repeat(character, 22) + "ab", 68)
            .Raw(Letters(36))
            .PadTo(20484)
            .Take();
    };
    device.Answer(1442, page(kUtf8));
    const LogSearchCond condition{};
    DvrLogList log;
    ASSERT_EQ(NET_SDK_FindDVRLog(device.Login(), &condition, &log, sizeof(log)), 1);
    EXPECT_TRUE(SameBytes(RecordBytes(log), page(kGbk)));
}

}  // namespace
}  // namespace dvrlink::test

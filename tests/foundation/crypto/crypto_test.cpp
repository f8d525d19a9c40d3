#include <gtest/gtest.h>

#include "foundation/crypto/base64.h"
#include "foundation/crypto/des.h"
#include "foundation/crypto/md5.h"
#include "foundation/os/print.h"

namespace dvrlink::test {
namespace {

std::string Hex(ByteSpan bytes) {
    std::string text;
    for (const uint8_t byte : bytes) {
        text += Format("%02x", byte);
    }
    return text;
}

TEST(Md5, DigestsInputsAroundThePaddingBoundaries) {
    EXPECT_EQ(Hex(MD5Buffer(TextBytes("abc"))), "900150983cd24fb0d6963f7d28e17f72");
    const std::pair<size_t, const char*> cases[] = {
        {0, "d41d8cd98f00b204e9800998ecf8427e"},  {55, "ef1772b6dff9a122358552954ad0df65"},
        {56, "3b0c8ac703f828b04c6c197006d17218"}, {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"}, {1000, "cabe45dcc9ae5b66ba86600cca6b8ba8"},
    };
    for (const auto& [length, digest] : cases) {
        EXPECT_EQ(Hex(MD5Buffer(ByteVector(length, 'a'))), digest) << length;
    }
}

TEST(Md5, FoldsAPasswordIntoEightCharacters) {
    EXPECT_EQ(MD5Encrypt("abc"), "LkM7s2Ht");
    EXPECT_EQ(MD5Encrypt({"abc\0d", 5}), "LkM7s2Ht");
    EXPECT_EQ(MD5Encrypt(""), "tlJwpbo6");
}

// The expected values come from a separate bit-by-bit model, which gives OpenSSL's DES and two-key triple
// DES when the variant's two differences are switched off.
TEST(Des, MatchesAnIndependentModel) {
    const struct {
        const char* input;
        const char* key;
        const char* output;
    } cases[] = {
        {"", "LkM7s2Ht", ""},
        {"x", "LkM7s2Ht", "2777647a3e0ad646"},
        {"password", "LkM7s2Ht", "de5ca05765459062"},
        {"a longer password", "key", "2b827f6827ca2b1235c8b2623b75a9fc6dee56c628dc6e42"},
        {"password", "123456789", "42305fb2af6b1ef4"},
        {"two blocks here!", "0123456789abcdefIGNORED", "594e00c91bba3d87b72248dcc65f11bd"},
    };
    for (const auto& [input, key, output] : cases) {
        EXPECT_EQ(Hex(DesEncrypt(TextBytes(input), TextBytes(key))), output) << input << ", " << key;
    }

    // Enough blocks to use every entry of every S-box.
    ByteVector input(4096);
    for (size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<uint8_t>(i % 251);
    }
    EXPECT_EQ(Hex(MD5Buffer(DesEncrypt(input, TextBytes("LkM7s2Ht")))), "4def2a4d78d4d4bc4c1d7a88e5c8e545");
}

TEST(Base64, PadsTheLastGroup) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xBF\x80", "+/+/gA=="},
    };
    for (const auto& [input, text] : cases) {
        EXPECT_EQ(Base64Encode(TextBytes(input)), text);
    }
}

}  // namespace
}  // namespace dvrlink::test

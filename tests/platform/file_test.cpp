/*
 * Checks the file, folder and settings functions of the platform layer against real files in a
 * temporary folder. The file tests write, move about and read back; the folder test fixes which
 * calls refuse the wrong kind of path; and the last one looks up keys in a small settings file.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "support/temp_folder.h"

namespace dvrlink::test {
namespace {

using platform::File;

TEST(PlatformFile, WritesPatchesCutsAndReadsBack) {
    const TempFolder folder;
    const std::string path = folder.Path("file");
    // An older, longer file lies in the way, so the size of 10 below also shows that Create
    // empties it.
    WriteWholeFile(path, PatternBytes(100));

    File written = File::Create(path).value();
    // A line feed and 1A are bytes that a Windows text mode would change or take for the end. The
    // literal is split so that the digits do not join the hex escape.
    EXPECT_TRUE(
        written.Write(ToBytes("0123\n\x1A"
                              "6789")));
    EXPECT_EQ(written.Size(), 10U);
    // Writing at offset 1 turns 0123 into 0ab3, and the cut to 8 drops the last two digits.
    EXPECT_TRUE(written.Seek(1) && written.Write(ToBytes("ab")) && written.Truncate(8) && written.Close());

    File read = File::OpenForReading(path).value();
    Bytes buffer(5);
    // Blocks of 5 split the 8 bytes into 5, 3 and 0. At the end Read still succeeds, with a count
    // of 0, and asking for the size does not move the position.
    for (const char* expected : {"0ab3\n",
                                 "\x1A"
                                 "67",
                                 ""}) {
        const size_t count = read.Read(buffer).value();
        EXPECT_EQ(ToText(ByteView(buffer).first(count)), expected);
        EXPECT_EQ(read.Size(), 8U);
    }
}

TEST(PlatformFile, ReachesBeyondFourGigabytes) {
    // Cut to 32 bits this offset would be 5, and the file would end up 8 bytes long.
    constexpr uint64_t kOffset = (uint64_t{1} << 32) + 5;
    const TempFolder folder;
    File file = File::Create(folder.Path("sparse")).value();
    EXPECT_TRUE(file.Seek(kOffset) && file.Write(ToBytes("end")));
    EXPECT_EQ(file.Size(), kOffset + 3);
}

TEST(PlatformFile, TellsFoldersFromFiles) {
    const TempFolder folder;
    const std::string inner = folder.Path("inner");
    const std::string file = folder.Path("file");
    WriteWholeFile(file, {});

    EXPECT_TRUE(platform::MakeFolder(inner));
    // Making a folder that exists counts as success, but a file of that name makes it fail.
    EXPECT_TRUE(platform::MakeFolder(inner));
    EXPECT_FALSE(platform::MakeFolder(file));
    EXPECT_FALSE(File::OpenForReading(inner));
    EXPECT_FALSE(File::Create(inner));
    EXPECT_FALSE(platform::RemoveFile(inner));
    EXPECT_TRUE(platform::PathExists(inner));

    EXPECT_TRUE(platform::RemoveFile(file));
    EXPECT_FALSE(platform::PathExists(file));
    EXPECT_FALSE(File::OpenForReading(file));
}

TEST(PlatformProfile, FindsTheFirstValueOfAKeyInItsOwnSection) {
    const TempFolder folder;
    const std::string path = folder.Path("settings.ini");
    EXPECT_FALSE(platform::ReadProfileText(path, "Type", "Mode"));

    // Names match without regard to case, and blanks around them and around values are dropped, so
    // the indented mode line answers for Mode with 1, ahead of the later 2. Quotes protect the
    // blanks inside them, a semicolon starts a comment just at the head of a line, and the last
    // line needs no line end.
    WriteWholeFile(path, ToBytes("[Other]\r\nMode=9\r\nElsewhere=1\r\n\r\n"
                                 " [tYPE] \r\n;Comment=1\r\n\tmode = 1 \r\nMode=2\r\nEmpty=\n"
                                 "Quoted=\" a=b \"\nLast=x;y"));
    // A key without a value gives an empty text, while a missing key gives none.
    const std::pair<const char*, std::optional<std::string>> cases[] = {{"Mode", "1"},
                                                                        {"Empty", ""},
                                                                        {"Quoted", " a=b "},
                                                                        {"Last", "x;y"},
                                                                        {"Mod", std::nullopt},
                                                                        {"Comment", std::nullopt},
                                                                        {"Elsewhere", std::nullopt}};
    for (const auto& [key, value] : cases) {
        EXPECT_EQ(platform::ReadProfileText(path, "Type", key), value) << key;
    }
}

}  // namespace
}  // namespace dvrlink::test

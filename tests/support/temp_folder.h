#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/bytes.h"

namespace dvrlink::test {

/// A new empty folder, removed with all it holds when the guard goes.
class TempFolder {
public:
    /// In the system's folder for temporary files, or in `parent`.
    TempFolder();
    explicit TempFolder(const std::filesystem::path& parent);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path() const { return path_.string(); }
    /// The path of an entry of the folder, with the system's separators.
    std::string Path(std::string_view name) const { return (path_ / name).make_preferred().string(); }
    /// The files in the folder and below it: sorted, relative, with forward slashes.
    std::vector<std::string> Files() const;

private:
    std::filesystem::path path_;
};

/// Both throw when they fail.
Bytes ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, ByteView content);

}  // namespace dvrlink::test

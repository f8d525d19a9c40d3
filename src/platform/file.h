#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dvrlink::platform {

/// A buffered binary file that child processes do not inherit. Paths are in the system's code page.
class File {
public:
    /// Refuses a folder.
    static std::optional<File> OpenForReading(const std::string& path);
    /// Makes the file, or empties it.
    static std::optional<File> Create(const std::string& path);

    /// The number of bytes read, short only at the end of the file; nothing after a read error.
    std::optional<size_t> Read(std::span<uint8_t> buffer);
    [[nodiscard]] bool Write(std::span<const uint8_t> bytes);
    [[nodiscard]] bool Flush();
    [[nodiscard]] bool Seek(uint64_t offset);
    /// Cuts the file off at the given size.
    [[nodiscard]] bool Truncate(uint64_t size);
    std::optional<uint64_t> Size();
    /// False when buffered bytes were lost. Nothing else may be called afterwards.
    [[nodiscard]] bool Close();

private:
    struct Closer {
        void operator()(std::FILE* stream) const { std::fclose(stream); }
    };

    explicit File(std::FILE* stream) : stream_(stream) {}

    std::unique_ptr<std::FILE, Closer> stream_;
};

/// The characters that part the folders of a path; the first is the one to write.
std::string_view PathSeparators();
/// The number of bytes of the character that begins a path, as the system reads its paths. In a double-byte
/// code page the second byte of a character may be that of a separator, which it then is not.
size_t PathCharacterLength(std::string_view path);

bool PathExists(const std::string& path);
/// Makes one folder. True also when it is already there.
bool MakeFolder(const std::string& path);
bool RemoveFile(const std::string& path);

}  // namespace dvrlink::platform

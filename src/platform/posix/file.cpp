#include "platform/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cuchar>
#include <cwchar>

#include "platform/posix/retry.h"

namespace dvrlink::platform {
namespace {

bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::optional<File> File::OpenForReading(const std::string& path) {
    std::FILE* stream = IsFolder(path) ? nullptr : std::fopen(path.c_str(), "rbe");
    return stream ? std::optional(File(stream)) : std::nullopt;
}

std::optional<File> File::Create(const std::string& path) {
    std::FILE* stream = std::fopen(path.c_str(), "wbe");
    return stream ? std::optional(File(stream)) : std::nullopt;
}

bool File::Seek(uint64_t offset) {
    return fseeko(stream_.get(), static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool File::Truncate(uint64_t size) {
    const auto truncate = [&] { return ftruncate(fileno(stream_.get()), static_cast<off_t>(size)); };
    return Flush() && RetryInterrupted(truncate) == 0;
}

std::optional<uint64_t> File::Size() {
    struct stat status {};
    if (!Flush() || fstat(fileno(stream_.get()), &status) != 0) {
        return std::nullopt;
    }
    return status.st_size;
}

std::string_view PathSeparators() {
    return "/";
}

size_t PathCharacterLength(std::string_view path) {
    // The host's code set tells where a character ends. The system parts a path at every "/" byte, which no
    // locale's code set uses inside a character, so this matters only to searches for longer texts.
    std::mbstate_t state{};
    char32_t character = 0;
    const size_t length = std::mbrtoc32(&character, path.data(), path.size(), &state);
    return length == 0 || length > path.size() ? 1 : length;
}

bool PathExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

bool MakeFolder(const std::string& path) {
    return mkdir(path.c_str(), S_IRWXU | S_IRWXG | S_IRWXO) == 0 || IsFolder(path);
}

bool RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

}  // namespace dvrlink::platform

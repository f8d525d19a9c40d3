#include "platform/file.h"

#include <sys/stat.h>
#include <unistd.h>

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

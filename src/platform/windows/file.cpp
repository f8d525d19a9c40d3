#include "platform/file.h"

#include <io.h>
#include <windows.h>

namespace dvrlink::platform {
namespace {

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::optional<File> File::OpenForReading(const std::string& path) {
    std::FILE* stream = IsFolder(path) ? nullptr : std::fopen(path.c_str(), "rbN");
    return stream ? std::optional(File(stream)) : std::nullopt;
}

std::optional<File> File::Create(const std::string& path) {
    std::FILE* stream = std::fopen(path.c_str(), "wbN");
    return stream ? std::optional(File(stream)) : std::nullopt;
}

bool File::Seek(uint64_t offset) {
    // The runtime's seek does not report buffered bytes that it failed to write.
    return Flush() && _fseeki64(stream_.get(), static_cast<int64_t>(offset), SEEK_SET) == 0;
}

bool File::Truncate(uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<int64_t>(size);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_.get())));
    return Flush() && SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end);
}

std::optional<uint64_t> File::Size() {
    // A flush would lose a reading stream's place; a seek writes out a writing one's buffer all the same.
    const int64_t size =
        _fseeki64(stream_.get(), 0, SEEK_CUR) == 0 ? _filelengthi64(_fileno(stream_.get())) : -1;
    return size >= 0 ? std::optional<uint64_t>(size) : std::nullopt;
}

std::string_view PathSeparators() {
    return "\\/";
}

size_t PathCharacterLength(std::string_view path) {
    // The file functions read a lead byte and whatever follows it as one character.
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    const bool lead = !path.empty() && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(path.front()));
    return lead && path.size() > 1 && path[1] != '\0' ? 2 : 1;
}

bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeFolder(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) || IsFolder(path);
}

bool RemoveFile(const std::string& path) {
    return DeleteFileA(path.c_str());
}

}  // namespace dvrlink::platform

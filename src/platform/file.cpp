#include "platform/file.h"

namespace dvrlink::platform {

std::optional<size_t> File::Read(std::span<uint8_t> buffer) {
    if (buffer.empty()) {
        return 0;
    }
    // An earlier end of the file does not stick: the file may have grown since.
    std::clearerr(stream_.get());
    const size_t count = std::fread(buffer.data(), 1, buffer.size(), stream_.get());
    return std::ferror(stream_.get()) ? std::nullopt : std::optional(count);
}

bool File::Write(std::span<const uint8_t> bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream_.get()) == bytes.size();
}

bool File::Flush() {
    return std::fflush(stream_.get()) == 0;
}

bool File::Close() {
    // Under Wine a close whose final write fails still reports success, while one after any earlier failed
    // write reports that failure again. So the close tells only of its own writes, as it does on Linux.
    const bool flushed = Flush();
    std::clearerr(stream_.get());
    return std::fclose(stream_.release()) == 0 && flushed;
}

}  // namespace dvrlink::platform

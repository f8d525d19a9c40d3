#include "support/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

namespace dvrlink::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() : TempFolder(fs::temp_directory_path()) {}

TempFolder::TempFolder(const fs::path& parent) {
    std::random_device random;
    do {
        path_ = parent / ("dvrlink-" + std::to_string(random()));
    } while (!fs::create_directory(path_));
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Files() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(path_)) {
        if (!entry.is_directory()) {
            files.push_back(entry.path().lexically_relative(path_).generic_string());
        }
    }
    std::ranges::sort(files);
    return files;
}

Bytes ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    Bytes content(file ? static_cast<size_t>(file.tellg()) : 0);
    if (!file.seekg(0).read(reinterpret_cast<char*>(content.data()), std::ssize(content))) {
        throw std::runtime_error("cannot read " + path);
    }
    return content;
}

void WriteWholeFile(const std::string& path, ByteView content) {
    std::ofstream file(path, std::ios::binary);
    if (!file.write(reinterpret_cast<const char*>(content.data()), std::ssize(content)).flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace dvrlink::test

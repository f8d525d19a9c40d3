#include "platform/profile.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>

#include "platform/file.h"

namespace dvrlink::platform {
namespace {

/// Empty when the file cannot be read.
std::string ReadAll(const std::string& path) {
    std::string text;
    if (std::optional<File> file = File::OpenForReading(path)) {
        std::array<uint8_t, 4096> block{};
        while (const size_t count = file->Read(block).value_or(0)) {
            text.append(block.begin(), block.begin() + count);
        }
    }
    return text;
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::string_view Unquote(std::string_view text) {
    const bool quoted = text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0];
    return quoted ? text.substr(1, text.size() - 2) : text;
}

bool SameName(std::string_view left, std::string_view right) {
    // Not tolower, which follows the host's locale.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return std::ranges::equal(Trim(left), right, {}, fold, fold);
}

}  // namespace

std::optional<std::string> ReadProfileText(const std::string& path, const std::string& section,
                                           const std::string& key) {
    std::istringstream lines(ReadAll(path));
    bool inSection = false;
    for (std::string rawLine; std::getline(lines, rawLine);) {
        const std::string_view line = Trim(rawLine);
        const size_t equals = line.find('=');
        if (line.starts_with('[')) {
            inSection = SameName(line.substr(1, line.find(']') - 1), section);
        } else if (inSection && equals != std::string_view::npos && SameName(line.substr(0, equals), key)) {
            return std::string(Unquote(Trim(line.substr(equals + 1))));
        }
    }
    return std::nullopt;
}

}  // namespace dvrlink::platform

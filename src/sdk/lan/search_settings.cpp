#include "sdk/lan/search_settings.h"

#include <charconv>

#include "platform/profile.h"

namespace dvrlink {
namespace {

std::string ReadSetting(const std::string& section, const std::string& key) {
    return platform::ReadProfileText("./search.ini", section, key).value_or("");
}

}  // namespace

bool ReadFactoryMode() {
    const std::string text = ReadSetting("Type", "FactoryMode");
    int mode = 0;
    std::from_chars(text.data(), text.data() + text.size(), mode);
    return mode == 1;
}

std::string ReadSetupKeyText() {
    return ReadSetting("Setup", "KeyText");
}

}  // namespace dvrlink

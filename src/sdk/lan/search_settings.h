#pragma once

#include <string>

// What "./search.ini" says at this moment.
namespace dvrlink {

bool ReadFactoryMode();

/// Empty when it is not set.
std::string ReadSetupKeyText();

}  // namespace dvrlink

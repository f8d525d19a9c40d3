#include "support/scoped_code_page.h"

#include <clocale>
#include <cstdlib>

namespace dvrlink::test {

ScopedCodePage::ScopedCodePage(Name name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
    // The build generates all but the C locale, which the library takes for UTF-8.
    constexpr const char* kLocales[] = {"test.GBK", "test.ISO-8859-1", "C", "test.SHIFT_JIS"};
    setenv("LOCPATH", DVRLINK_TEST_LOCALES, 1);
    active_ = std::setlocale(LC_CTYPE, kLocales[name]) != nullptr;
}

ScopedCodePage::~ScopedCodePage() {
    std::setlocale(LC_CTYPE, previous_.c_str());
}

}  // namespace dvrlink::test

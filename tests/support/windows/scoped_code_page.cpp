#include "support/scoped_code_page.h"

#include <windows.h>

namespace dvrlink::test {

// A process cannot change its code page, so only the one it started with is available.
ScopedCodePage::ScopedCodePage(Name name) {
    constexpr UINT kCodePages[] = {936, 1252, CP_UTF8, 932};
    active_ = GetACP() == kCodePages[name];
}

ScopedCodePage::~ScopedCodePage() = default;

}  // namespace dvrlink::test

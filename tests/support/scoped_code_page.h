#pragma once

#include <string>

namespace dvrlink::test {

/// Switches the whole process to another code page while it lives. No other thread may convert a text at
/// the moment of a switch.
///
///     const ScopedCodePage codePage(ScopedCodePage::Gbk);
///     if (!codePage.IsActive()) {
///         GTEST_SKIP() << ScopedCodePage::kUnavailable;
///     }
class ScopedCodePage {
public:
    enum Name { Gbk, Latin1, Utf8, ShiftJis };

    static constexpr const char* kUnavailable = "this system cannot switch to that code page";

    explicit ScopedCodePage(Name name);
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;
    ~ScopedCodePage();

    bool IsActive() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace dvrlink::test

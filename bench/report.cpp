/*
 * Times the measures, prints their figures and remembers whether a target was missed. A figure
 * with a target is printed in two steps on one line, the value first and then the verdict from
 * Judge.
 */
#include "bench/report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/process.h"

namespace dvrlink::bench {
namespace {

void PrintFigure(const char* name, double value, const char* unit) {
    // Ends without a newline, so the caller can add a verdict or close the line.
    std::fprintf(stderr, "  %-28s %9.2f %-14s", name, value, unit);
}

}  // namespace

void Require(bool condition, const char* failure) {
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", failure);
        // Ends the process at once from whichever thread fails, including readers and callbacks,
        // without running destructors that might wait for other threads.
        std::_Exit(EXIT_FAILURE);
    }
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    // An even count gives the upper of the two middle values: index 2 of 4. An empty list throws.
    return values.at(values.size() / 2);
}

Stopwatch::Stopwatch() : cpuAtStart_(CpuSeconds()) {}

double Stopwatch::Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double Stopwatch::CpuPercent() const {
    // Threads add up, so 4 processor seconds within 2 seconds give 200.
    return 100 * (CpuSeconds() - cpuAtStart_) / Seconds();
}

void Report::Section(const std::string& title) {
    std::fprintf(stderr, "%s\n", title.c_str());
}

void Report::Figure(const char* name, double value, const char* unit) {
    PrintFigure(name, value, unit);
    std::fputc('\n', stderr);
}

void Report::AtLeast(const char* name, double value, const char* unit, double target) {
    PrintFigure(name, value, unit);
    Judge("at least", target, value >= target);
}

void Report::AtMost(const char* name, double value, const char* unit, double target) {
    PrintFigure(name, value, unit);
    Judge("at most", target, value <= target);
}

void Report::Judge(const char* relation, double target, bool met) {
    std::fprintf(stderr, " target %s %g: %s\n", relation, target, met ? "met" : "MISSED");
    // One miss is kept for the rest of the run and decides the program's exit code.
    allMet_ = allMet_ && met;
}

}  // namespace dvrlink::bench

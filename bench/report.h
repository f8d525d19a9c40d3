#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace dvrlink::bench {

/// Ends the program: a run that lost data, or could not do its work, has no figures to give.
void Require(bool condition, const char* failure);

double Median(std::vector<double> values);

/// Measures from its construction.
class Stopwatch {
public:
    Stopwatch();

    double Seconds() const;
    /// The processor time of this whole process, as a percentage of one core.
    double CpuPercent() const;

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    const double cpuAtStart_;
};

/// Prints the figures on the standard error, apart from the library's diagnostics.
class Report {
public:
    void Section(const std::string& title);
    void Figure(const char* name, double value, const char* unit);
    void AtLeast(const char* name, double value, const char* unit, double target);
    void AtMost(const char* name, double value, const char* unit, double target);

    bool AllTargetsMet() const { return allMet_; }

private:
    void Judge(const char* relation, double target, bool met);

    bool allMet_ = true;
};

}  // namespace dvrlink::bench

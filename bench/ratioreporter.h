#pragma once
// The console reporter of the benchmarks that measure against a baseline in the same run: it keeps
// the median real time of every benchmark and prints, after the runs, each measured path's ratio to
// its baseline with the target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

struct RatioPair {
    const char* what;
    const char* baseline;
    const char* measured;
    double limit;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of a benchmark; 0 when it did not run.
    double median(const char* name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

    void printRatios(const char* title, std::initializer_list<RatioPair> pairs) const {
        std::printf("\n%s\n", title);
        for (const RatioPair& p : pairs) {
            const double base = median(p.baseline), measured = median(p.measured);
            if (base <= 0 || measured <= 0)
                continue;
            const double ratio = measured / base;
            std::printf("  %-42s %6.2fx  (target <= %.1fx) %s\n", p.what, ratio, p.limit,
                        ratio <= p.limit ? "ok" : "OVER");
        }
    }

private:
    std::map<std::string, double> times_;
};

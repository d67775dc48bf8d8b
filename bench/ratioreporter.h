#pragma once
// The console reporter of the benchmarks that measure against a baseline in the same run: it keeps
// the real time of every benchmark (the median of its repetitions, or its one run without
// repetitions), named "Function" or "Function/args", and prints, after the runs, each measured path's
// ratio to its baseline with the target.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct RatioPair {
    std::string what;
    std::string baseline;
    std::string measured;
    double limit;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[name] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration)
                times_[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of a benchmark; 0 when it did not run.
    double median(const std::string& name) const {
        if (const auto it = medians_.find(name); it != medians_.end())
            return it->second;
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

    void printRatios(const char* title, const std::vector<RatioPair>& pairs) const {
        std::printf("\n%s\n", title);
        for (const RatioPair& p : pairs) {
            const double base = median(p.baseline), measured = median(p.measured);
            if (base <= 0 || measured <= 0)
                continue;
            const double ratio = measured / base;
            if (p.limit <= 0) // measured and reported, without a target
                std::printf("  %-42s %6.2fx\n", p.what.c_str(), ratio);
            else
                std::printf("  %-42s %6.2fx  (target <= %.1fx) %s\n", p.what.c_str(), ratio, p.limit,
                            ratio <= p.limit ? "ok" : "OVER");
        }
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> times_; // the last run of each, for benchmarks without repetitions
};

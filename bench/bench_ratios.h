// A benchmark main that, after the usual console table, prints one summary
// line per judged comparison: the ratio of two runs' CPU times (or their
// difference), next to the bound it is judged by. Run with
// --benchmark_repetitions=N to judge by the fastest of N runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zrbench {

struct Comparison {
    std::string label;
    std::string measured;  // benchmark names as the console shows them
    std::string baseline;
    double bound;          // the most the ratio (or the difference) may be
    bool difference = false;  // judge measured - baseline in ns, not the ratio
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the fastest run of each stands for it: on a
        // shared machine the others carry the load of their neighbours.
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            double ns = run.GetAdjustedCPUTime() * nanosecondsPer(run.time_unit);
            auto [it, fresh] = nanoseconds_.emplace(run.run_name.str(), ns);
            if (!fresh && ns < it->second) it->second = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void summarise(const std::vector<Comparison>& comparisons) const {
        std::printf("\n%-52s %12s %12s %9s %8s\n", "comparison", "measured ns", "baseline ns", "value", "bound");
        for (const Comparison& c : comparisons) {
            auto m = nanoseconds_.find(c.measured);
            auto b = nanoseconds_.find(c.baseline);
            if (m == nanoseconds_.end() || b == nanoseconds_.end()) continue;  // filtered out
            double value = c.difference ? m->second - b->second : m->second / b->second;
            std::printf("%-52s %12.1f %12.1f %8.2f%s %7.2f%s %s\n", c.label.c_str(), m->second, b->second, value,
                        c.difference ? "ns" : "x", c.bound, c.difference ? "ns" : "x",
                        value <= c.bound ? "met" : "MISSED");
        }
    }

private:
    static double nanosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        default: return 1e9;
        }
    }

    std::map<std::string, double> nanoseconds_;
};

inline int runWithComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summarise(comparisons);
    benchmark::Shutdown();
    return 0;
}

}  // namespace zrbench

// A benchmark main that, after the usual console table, prints one summary
// line per judged comparison: the ratio of two runs' CPU times (or their
// difference), next to the bound it is judged by, each side judged by the
// median of its runs. Unless told otherwise on the command line, every
// benchmark runs 5 times with the runs of all of them shuffled together:
// this machine's speed drifts by as much as 2x within a minute, and two
// sides measured a minute apart would be judged by the drift, not the code;
// shuffled, both sides meet the same drift, and the median is not carried
// off by one run that caught a fast or a slow moment.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zrbench {

struct Comparison {
    std::string label;
    std::string measured;  // benchmark names as the console shows them
    std::string baseline;
    double bound;          // the most the ratio (or the difference) may be; 0: none, shown for reference
    bool difference = false;  // judge measured - baseline in ns, not the ratio
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            nanoseconds_[run.run_name.str()].push_back(run.GetAdjustedCPUTime() * nanosecondsPer(run.time_unit));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void summarise(const std::vector<Comparison>& comparisons) const {
        std::printf("\n%-52s %12s %12s %9s %8s\n", "comparison", "measured ns", "baseline ns", "value", "bound");
        for (const Comparison& c : comparisons) {
            auto m = nanoseconds_.find(c.measured);
            auto b = nanoseconds_.find(c.baseline);
            if (m == nanoseconds_.end() || b == nanoseconds_.end()) continue;  // filtered out
            double measured = median(m->second);
            double baseline = median(b->second);
            double value = c.difference ? measured - baseline : measured / baseline;
            std::printf("%-52s %12.1f %12.1f %8.2f%s %7.2f%s %s\n", c.label.c_str(), measured, baseline, value,
                        c.difference ? "ns" : "x", c.bound, c.difference ? "ns" : "x",
                        c.bound <= 0 ? "reference" : value <= c.bound ? "met" : "MISSED");
        }
    }

private:
    static double median(std::vector<double> times) {
        std::sort(times.begin(), times.end());
        size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    static double nanosecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond: return 1;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kMillisecond: return 1e6;
        default: return 1e9;
        }
    }

    std::map<std::string, std::vector<double>> nanoseconds_;  // every run of each
};

inline int runWithComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) repetitionsGiven = true;
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions);
        args.push_back(interleaving);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    argc = count;
    argv = args.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.summarise(comparisons);
    benchmark::Shutdown();
    return 0;
}

}  // namespace zrbench

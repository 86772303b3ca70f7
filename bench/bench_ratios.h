// A benchmark main that prints one summary line per judged comparison: the
// ratio of two sides' CPU times (or their difference), next to the bound it
// is judged by. This machine's speed drifts by as much as 2x within a
// minute, so two sides measured far apart would be judged by the drift, not
// the code. Unless told otherwise on the command line, each comparison
// therefore runs its two sides in rounds, one short run of each right after
// the other, and judges the median of the rounds' ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zrbench {

struct Comparison {
    std::string label;
    std::string measured;  // benchmark names as the console shows them
    std::string baseline;
    double bound;          // the most the ratio (or the difference) may be; 0: none, shown for reference
    bool difference = false;  // judge measured - baseline in ns, not the ratio
};

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double nanosecondsOf(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kNanosecond: return 1;
    case benchmark::kMicrosecond: return 1e3;
    case benchmark::kMillisecond: return 1e6;
    default: return 1e9;
    }
}

// The head of the summary's columns.
inline void printColumns() {
    std::printf("%-52s %12s %12s %9s %8s\n", "comparison", "measured ns", "baseline ns", "value", "bound");
}

// One summary line: the value next to its bound, and whether it is met.
inline void printComparison(const Comparison& c, double measured, double baseline, double value) {
    std::printf("%-52s %12.1f %12.1f %8.2f%s %7.2f%s %s\n", c.label.c_str(), measured, baseline, value,
                c.difference ? "ns" : "x", c.bound, c.difference ? "ns" : "x",
                c.bound <= 0 ? "reference" : value <= c.bound ? "met" : "MISSED");
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred)
                failed_.insert(run.run_name.str());
            else
                nanoseconds_[run.run_name.str()].push_back(run.GetAdjustedCPUTime() * nanosecondsOf(run.time_unit));
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void summarise(const std::vector<Comparison>& comparisons) const {
        std::printf("\n");
        printColumns();
        for (const Comparison& c : comparisons) {
            if (failed_.count(c.measured) || failed_.count(c.baseline)) {
                std::printf("%-52s %12s\n", c.label.c_str(), "failed");
                continue;
            }
            auto m = nanoseconds_.find(c.measured);
            auto b = nanoseconds_.find(c.baseline);
            if (m == nanoseconds_.end() || b == nanoseconds_.end()) continue;  // filtered out
            double measured = median(m->second);
            double baseline = median(b->second);
            printComparison(c, measured, baseline, c.difference ? measured - baseline : measured / baseline);
        }
    }

private:
    std::map<std::string, std::vector<double>> nanoseconds_;  // every run of each
    std::set<std::string> failed_;                            // those with a run that failed
};

// A benchmark's name as a filter that matches it alone.
inline std::string exactly(const std::string& name) {
    std::string pattern = "^";
    for (char c : name) {
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
}

// Records the CPU time of each run and prints nothing.
class QuietRecorder : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                last_ = run.GetAdjustedCPUTime() * nanosecondsOf(run.time_unit);
    }
    // The CPU time of the one run of `name`, or a negative number when it failed.
    double runOnce(const std::string& name) {
        last_ = -1;
        benchmark::RunSpecifiedBenchmarks(this, exactly(name));
        return last_;
    }

private:
    double last_ = -1;
};

// The judged runs: for each comparison, rounds of one run of each side right
// after the other, which side first alternating, each round giving its own
// ratio (or difference); the value judged is the median of those, the times
// shown the medians of each side. Two runs a moment apart meet the same speed
// of the machine, which drifts over seconds.
inline void runInRounds(const std::vector<Comparison>& comparisons, int rounds) {
    QuietRecorder recorder;
    std::printf("%d rounds a comparison; ns: the median of each side's runs; value: the median of the rounds' "
                "ratios (or differences)\n",
                rounds);
    printColumns();
    for (const Comparison& c : comparisons) {
        std::vector<double> measured, baseline, values;
        bool failed = false;
        for (int round = 0; round < rounds; ++round) {
            double m, b;
            if (round % 2 == 0) {
                m = recorder.runOnce(c.measured);
                b = recorder.runOnce(c.baseline);
            } else {
                b = recorder.runOnce(c.baseline);
                m = recorder.runOnce(c.measured);
            }
            // A side that fails in any round is not judged by the others.
            failed = m < 0 || b < 0;
            if (failed) break;
            measured.push_back(m);
            baseline.push_back(b);
            values.push_back(c.difference ? m - b : m / b);
        }
        if (failed || values.empty()) {
            std::printf("%-52s %12s\n", c.label.c_str(), "failed");
            continue;
        }
        printComparison(c, median(measured), median(baseline), median(values));
        std::fflush(stdout);
    }
}

// Unless the command line names its own runs (repetitions or a filter), each
// comparison runs in 11 rounds of short runs (0.1 s a side, unless the
// command line says otherwise), and only the benchmarks that comparisons
// name run. Otherwise the benchmarks run as the command line says, with the
// usual console table, and each side of a comparison is judged by the median
// of its runs.
inline int runWithComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    std::vector<char*> args(argv, argv + argc);
    bool ownRuns = false, minTimeGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--benchmark_repetitions", 0) == 0 || arg.rfind("--benchmark_filter", 0) == 0 ||
            arg.rfind("--benchmark_list_tests", 0) == 0)
            ownRuns = true;
        if (arg.rfind("--benchmark_min_time", 0) == 0) minTimeGiven = true;
    }
    static char minTime[] = "--benchmark_min_time=0.1";
    if (!ownRuns && !minTimeGiven) args.push_back(minTime);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    argc = count;
    argv = args.data();
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (ownRuns) {
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.summarise(comparisons);
    } else {
        runInRounds(comparisons, 11);
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace zrbench

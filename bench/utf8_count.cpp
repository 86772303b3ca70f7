// The engine's character counting of UTF-8 text on each of its paths: the
// count from the start of a subject up to a match near its end, as a search
// of text from a single-byte encoding makes it, against one read of the same
// bytes (memchr of a byte that is not there).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_ratios.h"
#include "package_bench_support.h"
#include "regex/utf8_text.h"

namespace {

namespace utf8 = zrhost::utf8;

const char* const kPathNames[] = {"portable", "sse2", "avx2", "avx512"};
utf8::Path kBest;  // the machine's own, taken before any benchmark chooses another

// range(0): subject bytes before conversion; range(1): the text (0 accented
// Latin, 1 ASCII, 2 three-byte characters with ASCII spaces).
std::string textOf(size_t bytes, int kind) {
    if (kind == 2) {
        std::string text;
        while (text.size() < bytes) text += "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE2\x82\xAC ";
        text.resize(bytes);
        text.resize(utf8::boundaryAtOrBefore(reinterpret_cast<const uint8_t*>(text.data()), text.size(), bytes));
        return text;
    }
    return zrbench::latin1ToUtf8(zrbench::subjectOfSize(bytes, kind == 0));
}

// Runs `body` on the benchmark's text (up to the match) on the path range(2)
// names, then goes back to the machine's own path.
template <typename Body>
void onPath(benchmark::State& state, Body body) {
    std::string text = textOf(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
    if (!utf8::usePath(static_cast<utf8::Path>(state.range(2)))) {
        state.SkipWithError("no such path here");
        return;
    }
    auto data = reinterpret_cast<const uint8_t*>(text.data());
    size_t to = text.size() - 8;  // where "needle42" starts
    for (auto _ : state) {
        benchmark::DoNotOptimize(data);
        body(data, text.size(), to);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * to));
    state.SetLabel(kPathNames[state.range(2)]);
    utf8::usePath(kBest);
}

void BM_CountChars(benchmark::State& state) {
    onPath(state, [](const uint8_t* data, size_t, size_t to) {
        benchmark::DoNotOptimize(utf8::countCharsInText(data, 0, to));
    });
}

// The walk to the same character.
void BM_AdvanceChars(benchmark::State& state) {
    uint64_t chars = 0;
    onPath(state, [&chars](const uint8_t* data, size_t bytes, size_t to) {
        if (chars == 0) chars = utf8::countCharsInText(data, 0, to);
        size_t reached = 0;
        benchmark::DoNotOptimize(utf8::advanceChars(data, bytes, 0, chars, &reached));
        benchmark::DoNotOptimize(reached);
    });
}

void BM_ReadOnce(benchmark::State& state) {
    std::string text = textOf(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
    size_t to = text.size() - 8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(std::memchr(text.data(), 0x01, to));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * to));
}

BENCHMARK(BM_CountChars)->ArgsProduct({{64, 64 << 10}, {0, 1, 2}, {0, 1, 2, 3}});
BENCHMARK(BM_AdvanceChars)->ArgsProduct({{64, 64 << 10}, {0, 2}, {0, 1, 2, 3}});
BENCHMARK(BM_ReadOnce)->ArgsProduct({{64, 64 << 10}, {0, 1, 2}});

}  // namespace

int main(int argc, char** argv) {
    kBest = utf8::activePath();
    std::vector<zrbench::Comparison> comparisons;
    const char* kinds[] = {"accented", "ASCII", "three-byte"};
    for (int kind = 0; kind < 3; ++kind) {
        for (int size : {64, 64 << 10}) {
            std::string args = std::to_string(size) + "/" + std::to_string(kind);
            std::string label = std::string("count ") + (size == 64 ? "64 B " : "64 KiB ") + kinds[kind];
            // On the path this machine chooses, for reference (no bound is
            // set for the count alone); the others are in the table above.
            auto best = static_cast<int>(kBest);
            comparisons.push_back({label + " (" + kPathNames[best] + ") / read",
                                   "BM_CountChars/" + args + "/" + std::to_string(best), "BM_ReadOnce/" + args,
                                   0});
        }
    }
    return zrbench::runWithComparisons(argc, argv, comparisons);
}

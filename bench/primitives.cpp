// Throughput of the block-wise primitives: fills, spans, the byte search and
// the two builds of the ASCII case conversion, at a few sizes and an
// unaligned start.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_ratios.h"
#include "primitives/primitives.h"
#include "primitives/wide_span.h"

namespace {

// Times one primitive per benchmark on a buffer allocated before the timed loop, with 64 spare
// bytes so that the shifted range still fits. The size argument counts elements, not bytes, so the
// benchmarks over char16_t double it when they report throughput. Those that need AVX2 ask the CPU
// first and skip themselves before the loop. main then hands runWithComparisons pairs of benchmark
// names, which have to match the registered ones character for character.
constexpr int64_t kOffset = 3;  // bytes or units past an aligned start

void BM_MemFill(benchmark::State& state) {
    std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0) + 64));
    for (auto _ : state) {
        zrMemFill(buffer.data() + kOffset, ' ', state.range(0));
        // Makes the compiler treat the stored bytes as read, so that it may not drop a fill whose
        // result nobody looks at.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemFill)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);

void BM_WFill(benchmark::State& state) {
    std::vector<char16_t> buffer(static_cast<size_t>(state.range(0) + 32));
    for (auto _ : state) {
        zrWFill(buffer.data() + kOffset, u' ', state.range(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_WFill)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);

void BM_MemFind(benchmark::State& state) {
    std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0) + 64), 'a');
    // The buffer holds no 'z', so the search has to go through the whole range; its result is
    // consumed because the loop has no other effect.
    for (auto _ : state) benchmark::DoNotOptimize(zrMemFind(buffer.data() + kOffset, state.range(0), 'z'));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemFind)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);

template <int64_t (*Span)(const char16_t*, int64_t, char16_t)>
void BM_WSpan(benchmark::State& state) {
    // The condition can hold only in the instantiation for spanAvx, so the other two are never
    // skipped here.
    if (Span == hx3::prim::spanAvx && !zrCpuHasAvx2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    std::vector<char16_t> buffer(static_cast<size_t>(state.range(0) + 32), u' ');
    for (auto _ : state) benchmark::DoNotOptimize(Span(buffer.data() + kOffset, state.range(0), u' '));
    state.SetBytesProcessed(state.iterations() * 2 * state.range(0));
}
BENCHMARK(BM_WSpan<zrWSpan>)->Arg(16)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_WSpan<hx3::prim::spanGeneric>)->Arg(4096)->Arg(65536);
BENCHMARK(BM_WSpan<hx3::prim::spanAvx>)->Arg(4096)->Arg(65536);

template <void (*Convert)(void*, int64_t), bool NeedsAvx2>
void BM_AsciiCase(benchmark::State& state) {
    if (NeedsAvx2 && !zrCpuHasAvx2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    std::vector<uint8_t> buffer(static_cast<size_t>(state.range(0) + 64));
    // The cast wraps at 256, so for size 256 the range from offset 3 holds every byte value once:
    // 3 to 255, then 0 to 2.
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i);
    for (auto _ : state) {
        Convert(buffer.data() + kOffset, state.range(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AsciiCase<zrMemUpperAsciiGeneric, false>)->Arg(256)->Arg(65536);
BENCHMARK(BM_AsciiCase<zrMemUpperAsciiAvx, true>)->Arg(256)->Arg(65536);
BENCHMARK(BM_AsciiCase<zrMemLowerAsciiGeneric, false>)->Arg(256)->Arg(65536);
BENCHMARK(BM_AsciiCase<zrMemLowerAsciiAvx, true>)->Arg(256)->Arg(65536);

}  // namespace

// The AVX builds are judged against the generic ones they stand in for.
int main(int argc, char** argv) {
    std::vector<zrbench::Comparison> comparisons;
    // Only sizes registered for both builds can be paired; 16 and 256 are registered for zrWSpan
    // alone.
    for (const char* size : {"4096", "65536"}) {
        std::string s = size;
        comparisons.push_back({"UTF-16 span AVX / generic " + s, "BM_WSpan<hx3::prim::spanAvx>/" + s,
                               "BM_WSpan<hx3::prim::spanGeneric>/" + s, 1.0});
    }
    for (const char* size : {"256", "65536"}) {
        std::string s = size;
        // The space after the comma belongs to the name, since BENCHMARK takes it from the source
        // text of its argument.
        comparisons.push_back({"ASCII upper AVX / generic " + s, "BM_AsciiCase<zrMemUpperAsciiAvx, true>/" + s,
                               "BM_AsciiCase<zrMemUpperAsciiGeneric, false>/" + s, 1.0});
        comparisons.push_back({"ASCII lower AVX / generic " + s, "BM_AsciiCase<zrMemLowerAsciiAvx, true>/" + s,
                               "BM_AsciiCase<zrMemLowerAsciiGeneric, false>/" + s, 1.0});
    }
    return zrbench::runWithComparisons(argc, argv, comparisons);
}

// Single-byte text into UTF-8 through a transcoding profile, as the runtime
// calls it, by each block converter the machine has: against a memcpy of
// the UTF-8 it writes (the least any conversion costs) and against ICU's own
// conversion with both converters kept open.
#include <benchmark/benchmark.h>

#include <unicode/ucnv.h>

#include <cstring>
#include <string>

#include "bench_ratios.h"
#include "icu_bench_support.h"
#include "nls/conversion.h"
#include "package_bench_support.h"
#include "session/session.h"
#include "zr/nls.h"

namespace {

using zrhost::ByteBlockPath;

// range(0): bytes of accented windows-1252 text.
std::string textOfSize(int64_t bytes) {
    return zrbench::subjectOfSize(static_cast<size_t>(bytes), true);
}

// range(1): the block converter (a ByteBlockPath).
void BM_Transcode(benchmark::State& state) {
    std::string text = textOfSize(state.range(0));
    auto path = static_cast<ByteBlockPath>(state.range(1));
    if (!zrhost::chooseByteBlockPath(path)) {
        state.SkipWithError("the machine lacks this path");
        return;
    }
    zrhost::Session session;
    zrNls* nls = session.kernel().table()->nls;
    uint8_t options[64] = {4};
    zrnlsTP* profile = nls->vt->tpCreate(nls, 30, 20, options, nullptr);
    std::string out(4 * text.size(), '\0');
    int64_t written = 0;
    for (auto _ : state) {
        zrnlsTranscodeRequest request{};
        benchmark::DoNotOptimize(profile->vt->transcode(profile, text.data(), static_cast<int64_t>(text.size()),
                                                        out.data(), static_cast<int64_t>(out.size()), &written,
                                                        &request));
        benchmark::ClobberMemory();
    }
    if (std::string(out.data(), static_cast<size_t>(written)) != zrbench::latin1ToUtf8(text))
        state.SkipWithError("wrong text");
    zrRelease(profile);
    zrhost::chooseByteBlockPath(zrhost::bestByteBlockPath());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_MemcpyOutput(benchmark::State& state) {
    std::string text = zrbench::latin1ToUtf8(textOfSize(state.range(0)));
    std::string out(text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), text.data(), text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

void BM_IcuConvert(benchmark::State& state) {
    zrbench::runIcuConversion(state, textOfSize(state.range(0)), "windows-1252", "UTF-8");
}

BENCHMARK(BM_Transcode)->ArgsProduct({{64, 1024, 64 << 10}, {2, 1, 0}});
BENCHMARK(BM_MemcpyOutput)->Arg(64)->Arg(1024)->Arg(64 << 10);
BENCHMARK(BM_IcuConvert)->Arg(64)->Arg(1024)->Arg(64 << 10);

}  // namespace

int main(int argc, char** argv) {
    std::vector<zrbench::Comparison> comparisons;
    const char* paths[] = {"words", "SSSE3", "AVX-512"};
    for (int path : {2, 1, 0}) {
        for (const char* size : {"64", "1024", "65536"}) {
            std::string s = size;
            std::string p = std::to_string(path);
            std::string what = std::string("windows-1252 ") + s + " B, " + paths[path];
            // The fixed cost of a call: at most 25 ns above writing its output.
            if (s == "64")
                comparisons.push_back({what + " - memcpy", "BM_Transcode/64/" + p, "BM_MemcpyOutput/64", 25, true});
            else
                comparisons.push_back(
                    {what + " / memcpy", "BM_Transcode/" + s + "/" + p, "BM_MemcpyOutput/" + s, path == 2 ? 2.0 : 8.0});
            comparisons.push_back({what + " / ICU", "BM_Transcode/" + s + "/" + p, "BM_IcuConvert/" + s,
                                   path == 2 ? 0.1 : 0.5});
        }
    }
    return zrbench::runWithComparisons(argc, argv, comparisons);
}

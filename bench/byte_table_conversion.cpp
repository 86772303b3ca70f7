// Single-byte text into UTF-8 through a transcoding profile, as the runtime
// calls it, by each block converter the machine has: against a memcpy of
// the UTF-8 it writes (the least any conversion costs) and against ICU's own
// conversion with both converters kept open.
#include <benchmark/benchmark.h>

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
    // Where each path stands against copying its output and against ICU's
    // own conversion; no bound is set for these, the judged ones are those
    // of the find, replace and assignment programs.
    std::vector<zrbench::Comparison> comparisons = {
        {"windows-1252 64 B, AVX-512 - memcpy of the output", "BM_Transcode/64/2", "BM_MemcpyOutput/64", 0, true},
        {"windows-1252 1 KiB, AVX-512 / memcpy of the output", "BM_Transcode/1024/2", "BM_MemcpyOutput/1024", 0},
        {"windows-1252 64 KiB, AVX-512 / memcpy of the output", "BM_Transcode/65536/2", "BM_MemcpyOutput/65536", 0},
    };
    const char* paths[] = {"words", "SSSE3", "AVX-512"};
    for (int path : {2, 1, 0})
        for (const char* size : {"64", "1024", "65536"})
            comparisons.push_back({std::string("windows-1252 ") + size + " B, " + paths[path] + " / ICU",
                                   "BM_Transcode/" + std::string(size) + "/" + std::to_string(path),
                                   "BM_IcuConvert/" + std::string(size), 0});
    return zrbench::runWithComparisons(argc, argv, comparisons);
}

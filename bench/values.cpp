// The number conversions into descriptor text: the AVX and the generic build
// of doubles and integers into a fixed national target.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_ratios.h"
#include "hx3/values.h"
#include "kernel/kernel.h"
#include "nls/nls_host.h"
#include "program/program.h"
#include "strings/kernel_global.h"

namespace {

// Converts one extreme value over and over into the same 40-unit descriptor, with all preparation
// kept out of the timed loop. Setting does that preparation in a fixed order: the kernel table
// first, then the locale services, then the program, whose global block takes the locale and is
// passed to the conversions.
struct Setting {
    Setting() {
        hx3::setKernel(kernel.table());
        nls.install(kernel);
        program = std::make_unique<zrhost::Program>(kernel);
        zrhx()->locale = zrhx()->nls->vt->getLocale(zrhx()->nls);
        target.maxlen = target.alloclen = 40;
        // The member initializer has already sized buffer when this body runs; resizing it later
        // could leave this pointer dangling.
        target.s = buffer.data();
        target.outcei = 25;
        target.zrhx = zrhx();
    }
    ~Setting() {
        // Members are destroyed only after this body, so without the explicit reset the program
        // would be torn down with the kernel table already cleared.
        program.reset();
        hx3::setKernel(nullptr);
    }
    zrhxGlobalBlock* zrhx() { return program->globalBlock(); }

    zrhost::Kernel kernel;
    zrhost::NlsHost nls;
    std::unique_ptr<zrhost::Program> program;
    std::vector<char16_t> buffer = std::vector<char16_t>(40);
    ZRHXC_STRING target{};
};

template <ZRHXC_STRING* (*Assign)(zrhxGlobalBlock*, double, zrhxIndicator, ZRHXC_STRING*)>
void BM_Double(benchmark::State& state) {
    Setting setting;
    // The negative normal double of least magnitude: sign, 17 significant digits and a three-digit
    // exponent.
    double value = -2.2250738585072014e-308;
    for (auto _ : state) {
        Assign(setting.zrhx(), value, 0, &setting.target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Double<zrhxNStrAssignDoubleAvx>);
BENCHMARK(BM_Double<zrhxNStrAssignDoubleGeneric>);

template <ZRHXC_STRING* (*Assign)(zrhxGlobalBlock*, int64_t, zrhxIndicator, ZRHXC_STRING*)>
void BM_Int64(benchmark::State& state) {
    Setting setting;
    // With its sign this takes 20 characters, the longest decimal text of an int64_t.
    int64_t value = INT64_MIN;
    for (auto _ : state) {
        Assign(setting.zrhx(), value, 0, &setting.target);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Int64<zrhxNStrAssignInt64Avx>);
BENCHMARK(BM_Int64<zrhxNStrAssignInt64Generic>);

}  // namespace

// The AVX builds are judged against the generic ones they stand in for.
int main(int argc, char** argv) {
    return zrbench::runWithComparisons(
        argc, argv,
        {{"double AVX / generic", "BM_Double<zrhxNStrAssignDoubleAvx>", "BM_Double<zrhxNStrAssignDoubleGeneric>", 1.0},
         {"int64 AVX / generic", "BM_Int64<zrhxNStrAssignInt64Avx>", "BM_Int64<zrhxNStrAssignInt64Generic>", 1.0}});
}

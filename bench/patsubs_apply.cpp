// apply through the replace package's handler against a direct global
// pcre2_substitute with reused match data. Both sides restore their subject
// inside the timed loop: the handler's by assignment, the direct one by
// copying it into the buffer it substitutes from; the direct call finds every
// match itself.
#include <benchmark/benchmark.h>

#include "bench_ratios.h"
#include "package_bench_support.h"
#include "session/package_client.h"
#include "session/session.h"

namespace {

using zrhost::PackageClient;
using zrhost::Session;

using Construct = uint32_t (*)(PatscanInstance*, _HX3String*);
using Apply = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);

constexpr char kExpression[] = "s/needle(\\d+)/pin$1/g";

void BM_HandlerApply(benchmark::State& state) {
    auto bytes = static_cast<size_t>(state.range(0));
    auto cei = static_cast<int32_t>(state.range(1));
    Session session;
    PackageClient client(session.kernel(), session.hx2(), session.instances(), ZR_PATSUBS_PATH, "patsubs");
    PatscanInstance* instance = client.createInstance();
    auto construct = client.method<Construct>(u"patsubs", {ZRRK_HX3STRING});
    auto apply = client.method<Apply>(u"apply", {ZRRK_HX3STRING});
    _HX3String* expression = session.newString(20, 0x7FFFFFFF);
    session.assign(expression, kExpression, 20);
    construct(instance, expression);
    session.freeString(expression);

    std::string text = zrbench::subjectOfSize(bytes);
    _HX3String* subject = session.newString(cei, 0x7FFFFFFF);
    uint8_t status = 0;
    int32_t replaced = 0;
    for (auto _ : state) {
        session.assign(subject, text, cei);
        replaced = apply(instance, &status, subject);
        benchmark::DoNotOptimize(replaced);
    }
    if (status != 4 || replaced != 1) state.SkipWithError("apply failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    session.freeString(subject);
    client.destroyInstance(instance);
}

void BM_DirectPcre2Substitute(benchmark::State& state) {
    auto bytes = static_cast<size_t>(state.range(0));
    zrbench::DirectPcre2 re("needle(\\d+)", PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF);
    std::string subject = zrbench::subjectOfSize(bytes);
    std::string work(bytes, '\0');
    std::string out(bytes + 64, '\0');
    int replaced = 0;
    for (auto _ : state) {
        replaced = re.substitute(subject, work, "pin$1", out);
        benchmark::DoNotOptimize(replaced);
        benchmark::ClobberMemory();
    }
    if (replaced != 1) state.SkipWithError("substitute failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Encodings of the handler's subject: 20 (UTF-8), 30 (windows-1252, through
// the scratch string). The direct side works on the same text in UTF-8.
BENCHMARK(BM_HandlerApply)->ArgsProduct({{64, 64 << 10}, {20, 30}});
BENCHMARK(BM_DirectPcre2Substitute)->Arg(64)->Arg(64 << 10);

}  // namespace

int main(int argc, char** argv) {
    return zrbench::runWithComparisons(
        argc, argv,
        {{"apply 64 B UTF-8 / direct", "BM_HandlerApply/64/20", "BM_DirectPcre2Substitute/64", 1.25},
         {"apply 64 KiB UTF-8 / direct", "BM_HandlerApply/65536/20", "BM_DirectPcre2Substitute/65536", 1.25},
         {"apply 64 B windows-1252 / direct", "BM_HandlerApply/64/30", "BM_DirectPcre2Substitute/64", 3.0},
         {"apply 64 KiB windows-1252 / direct", "BM_HandlerApply/65536/30", "BM_DirectPcre2Substitute/65536", 2.0}});
}

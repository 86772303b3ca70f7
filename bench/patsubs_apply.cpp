// apply through the replace package's handler against a direct global
// pcre2_substitute with reused match data.
#include <benchmark/benchmark.h>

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
    for (auto _ : state) {
        state.PauseTiming();
        session.assign(subject, text, cei);
        state.ResumeTiming();
        benchmark::DoNotOptimize(apply(instance, &status, subject));
    }
    if (status != 4) state.SkipWithError("apply failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    session.freeString(subject);
    client.destroyInstance(instance);
}

void BM_DirectPcre2Substitute(benchmark::State& state) {
    auto bytes = static_cast<size_t>(state.range(0));
    zrbench::DirectPcre2 re("needle(\\d+)", PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF);
    std::string subject = zrbench::subjectOfSize(bytes);
    std::string out(bytes + 64, '\0');
    for (auto _ : state) benchmark::DoNotOptimize(re.substitute(subject, "pin$1", out));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_HandlerApply)->ArgsProduct({{64, 64 << 10}, {20, 30}});
BENCHMARK(BM_DirectPcre2Substitute)->ArgsProduct({{64, 64 << 10}, {20, 30}});

}  // namespace

BENCHMARK_MAIN();

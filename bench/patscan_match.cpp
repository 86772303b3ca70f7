// match through the find package's handler against a direct pcre2_match with
// the same pattern, JIT and reused match data.
#include <benchmark/benchmark.h>

#include "package_bench_support.h"
#include "session/package_client.h"
#include "session/session.h"

namespace {

using zrhost::PackageClient;
using zrhost::Session;

using Construct = uint32_t (*)(PatscanInstance*, _HX3String*);
using Match = int64_t (*)(PatscanInstance*, uint8_t*, _HX3String*);

constexpr char kExpression[] = "/needle\\d+/";
constexpr char kPattern[] = "needle\\d+";

struct Fixture {
    explicit Fixture(int32_t expressionCei)
        : client(session.kernel(), session.hx2(), session.instances(), ZR_PATSCAN_PATH, "patscan") {
        instance = client.createInstance();
        auto construct = client.method<Construct>(u"patscan", {ZRRK_HX3STRING});
        match = client.method<Match>(u"match", {ZRRK_HX3STRING});
        _HX3String* expression = session.newString(expressionCei, 0x7FFFFFFF);
        session.assign(expression, kExpression, expressionCei);
        construct(instance, expression);
        session.freeString(expression);
    }
    ~Fixture() { client.destroyInstance(instance); }

    Session session;
    PackageClient client;
    PatscanInstance* instance = nullptr;
    Match match = nullptr;
};

// range(0): subject bytes; range(1): the subject's encoding.
void BM_HandlerMatch(benchmark::State& state) {
    auto bytes = static_cast<size_t>(state.range(0));
    auto cei = static_cast<int32_t>(state.range(1));
    Fixture f(cei == 29 ? 29 : 20);
    _HX3String* subject = f.session.newString(cei, 0x7FFFFFFF);
    f.session.assign(subject, zrbench::subjectOfSize(bytes), cei);
    uint8_t status = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f.match(f.instance, &status, subject));
    if (status != 4) state.SkipWithError("match failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    f.session.freeString(subject);
}

void BM_DirectPcre2Match(benchmark::State& state) {
    auto bytes = static_cast<size_t>(state.range(0));
    auto cei = static_cast<int32_t>(state.range(1));
    zrbench::DirectPcre2 re(kPattern, cei == 29 ? PCRE2_UCP : PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF);
    std::string subject = zrbench::subjectOfSize(bytes);
    for (auto _ : state) benchmark::DoNotOptimize(re.match(subject));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Encodings: 20 (UTF-8), 29 (ISO-8859-1, its own variant), 30 (windows-1252,
// transcoded through the scratch string).
#define SIZES_AND_ENCODINGS ArgsProduct({{64, 64 << 10}, {20, 29, 30}})
BENCHMARK(BM_HandlerMatch)->SIZES_AND_ENCODINGS;
BENCHMARK(BM_DirectPcre2Match)->SIZES_AND_ENCODINGS;

}  // namespace

BENCHMARK_MAIN();

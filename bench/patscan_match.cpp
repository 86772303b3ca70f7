// match through the find package's handler against a direct pcre2_match with
// the same pattern, JIT and reused match data; and a loop of match(subject,
// offset) over every match of a long subject, which must grow linearly.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_ratios.h"
#include "kept_cases.h"
#include "package_bench_support.h"
#include "regex/regex_object.h"
#include "session/package_client.h"
#include "session/session.h"

namespace {

using zrhost::PackageClient;
using zrhost::Session;

using Match = int64_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
using MatchAt = int64_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int64_t, const zrhxIndicator*);

struct Fixture {
    Fixture(int32_t expressionCei, const std::string& expressionText)
        : session(zrbench::CaseSession::current()),
          client(session.kernel(), session.hx2(), session.instances(), ZR_PATSCAN_PATH, "patscan") {
        instance = client.createInstance();
        match = client.method<Match>(u"match", {ZRRK_HX3STRING});
        matchAt = client.method<MatchAt>(u"match", {ZRRK_HX3STRING, ZRRK_BIGINT});
        zrbench::construct(session, client, instance, u"patscan", expressionCei, expressionText);
    }
    ~Fixture() { client.destroyInstance(instance); }

    Session& session;
    PackageClient client;
    PatscanInstance* instance = nullptr;
    Match match = nullptr;
    MatchAt matchAt = nullptr;
};

// Encodings: 20 (UTF-8), 29 (ISO-8859-1, its own variant), 30 (windows-1252,
// transcoded through the scratch string). The windows-1252 subject holds
// accented letters; the direct side searches the same text in UTF-8.
bool accentedFor(int32_t cei) { return cei == 30; }

// The subject of one case, kept from its first run to the end of the
// program and shared by the handler and the direct side. The direct side
// matches with the very machine code that the handler's engine compiled, in
// the very bytes the handler's engine searches: the subject, or for
// windows-1252 the scratch string that holds it in UTF-8 after a match.
// Where PCRE2's JIT puts the code of a compile moves its speed by up to half
// (the same pattern compiled again in one process runs in 3.4 us or in 5.2 us
// at 64 KiB), and where the text lies moves it too; two compiles and two
// copies of their own would compare those lotteries.
struct MatchCase {
    // bytes: the subject's bytes; encoding: the subject's.
    MatchCase(int64_t bytes, int64_t encoding) : fixture(encoding == 29 ? 29 : 20, "/needle\\d+/") {
        auto cei = static_cast<int32_t>(encoding);
        subject = fixture.session.newString(cei, 0x7FFFFFFF);
        fixture.session.assign(subject, zrbench::subjectOfSize(static_cast<size_t>(bytes), accentedFor(cei)), cei);
        // One match first: the object the engine uses for such a subject is
        // compiled, and the scratch holds the text in UTF-8.
        uint8_t status = 0;
        fixture.match(fixture.instance, &status, subject);
        const _HX3String* searched = cei == 30 ? fixture.instance->ops->scratch(fixture.instance) : subject;
        directText = searched->s;
        directBytes = static_cast<size_t>(searched->curlen);
        // No object in use means the handler could not match: both sides fail.
        if (fixture.instance->current)
            direct = std::make_unique<zrbench::DirectPcre2>(zrhost::regex::objectOf(fixture.instance->current)->code);
    }
    ~MatchCase() { fixture.session.freeString(subject); }
    int directMatch() { return direct ? direct->match(directText, directBytes) : -1; }

    Fixture fixture;
    _HX3String* subject = nullptr;
    const uint8_t* directText = nullptr;
    size_t directBytes = 0;
    std::unique_ptr<zrbench::DirectPcre2> direct;
};

zrbench::KeptCases<MatchCase, 2> cases;

void BM_HandlerMatch(benchmark::State& state) {
    MatchCase& c = cases.of(state);
    uint8_t status = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.fixture.match(c.fixture.instance, &status, c.subject));
    if (status != 4) state.SkipWithError("match failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

void BM_DirectPcre2Match(benchmark::State& state) {
    MatchCase& c = cases.of(state);
    for (auto _ : state) benchmark::DoNotOptimize(c.directMatch());
    if (c.directMatch() <= 0) state.SkipWithError("match failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

#define SIZES_AND_ENCODINGS ArgsProduct({{64, 64 << 10}, {20, 29, 30}})
BENCHMARK(BM_HandlerMatch)->SIZES_AND_ENCODINGS;
BENCHMARK(BM_DirectPcre2Match)->SIZES_AND_ENCODINGS;

// Every match of /é/ in one UTF-8 line of range(0) 'é', one match(subject,
// offset) call after another from the end of the last match.
void BM_HandlerMatchEvery(benchmark::State& state) {
    auto chars = static_cast<size_t>(state.range(0));
    Fixture f(20, "/\xC3\xA9/");
    _HX3String* subject = f.session.newString(20, 0x7FFFFFFF);
    std::string line;
    for (size_t i = 0; i < chars; ++i) line += "\xC3\xA9";
    f.session.assign(subject, line, 20);
    const zrhxIndicator present = 0;
    uint8_t status = 0;
    int64_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (int64_t offset = 1;; ++found) {
            int64_t at = f.matchAt(f.instance, &status, subject, offset, &present);
            if (at <= 0) break;
            offset = at + 1;
        }
    }
    if (status != 4 || found != static_cast<int64_t>(chars)) state.SkipWithError("matches missed");
    state.counters["matches"] = static_cast<double>(found);
    f.session.freeString(subject);
}
BENCHMARK(BM_HandlerMatchEvery)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    zrbench::CaseSession session;
    std::vector<zrbench::Comparison> comparisons;
    const char* names[] = {"UTF-8", "ISO-8859-1", "windows-1252"};
    const int ceis[] = {20, 29, 30};
    const double bounds64[] = {1.25, 1.25, 3.0};
    const double bounds64k[] = {1.05, 1.05, 2.0};
    for (int i = 0; i < 3; ++i) {
        std::string c = std::to_string(ceis[i]);
        comparisons.push_back({std::string("match 64 B ") + names[i] + " / direct", "BM_HandlerMatch/64/" + c,
                               "BM_DirectPcre2Match/64/" + c, bounds64[i]});
        comparisons.push_back({std::string("match 64 KiB ") + names[i] + " / direct",
                               "BM_HandlerMatch/65536/" + c, "BM_DirectPcre2Match/65536/" + c, bounds64k[i]});
    }
    comparisons.push_back({"every match, 400k chars / 100k chars", "BM_HandlerMatchEvery/400000",
                           "BM_HandlerMatchEvery/100000", 5.0});
    int status = zrbench::runWithComparisons(argc, argv, comparisons);
    cases.clear();  // while the session they stand on is still whole
    return status;
}

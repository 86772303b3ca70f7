// apply through the replace package's handler against a direct global
// pcre2_substitute with reused match data. Both sides restore their subject
// inside the timed loop: the handler's by assignment, the direct one by
// copying it into the buffer it substitutes from; the direct call finds every
// match itself.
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

using Apply = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);

constexpr char kExpression[] = "s/needle(\\d+)/pin$1/g";

// One case, kept from its first run to the end of the program and shared by
// the handler and the direct side. The direct side substitutes with the very
// machine code that the handler's engine compiled: where PCRE2's JIT puts the
// code of a compile moves its speed by up to half, and two compiles of their
// own would compare that lottery. Both sides restore their subject from the
// same text.
struct ApplyCase {
    // bytes: the subject's bytes; encoding: the handler's subject's.
    ApplyCase(int64_t bytes, int64_t encoding)
        : session(zrbench::CaseSession::current()),
          client(session.kernel(), session.hx2(), session.instances(), ZR_PATSUBS_PATH, "patsubs"),
          cei(static_cast<int32_t>(encoding)), text(zrbench::subjectOfSize(static_cast<size_t>(bytes))),
          work(text.size(), '\0'), out(text.size() + 64, '\0') {
        instance = client.createInstance();
        apply = client.method<Apply>(u"apply", {ZRRK_HX3STRING});
        zrbench::construct(session, client, instance, u"patsubs", 20, kExpression);
        subject = session.newString(cei, 0x7FFFFFFF);
        // One apply first, so that the object the engine uses is compiled. No
        // object in use means the handler could not apply: both sides fail.
        uint8_t status = 0;
        handlerApply(&status);
        if (instance->current)
            direct = std::make_unique<zrbench::DirectPcre2>(zrhost::regex::objectOf(instance->current)->code);
    }
    ~ApplyCase() {
        direct.reset();
        session.freeString(subject);
        client.destroyInstance(instance);
    }
    // One run of each side, its subject restored first.
    int32_t handlerApply(uint8_t* status) {
        session.assign(subject, text, cei);
        return apply(instance, status, subject);
    }
    int directSubstitute() { return direct ? direct->substitute(text, work, "pin$1", out) : -1; }

    Session& session;
    PackageClient client;
    int32_t cei;
    std::string text;  // the subject in UTF-8; ASCII, so the same bytes in windows-1252
    std::string work;  // what the direct side substitutes from
    std::string out;
    PatscanInstance* instance = nullptr;
    Apply apply = nullptr;
    _HX3String* subject = nullptr;
    std::unique_ptr<zrbench::DirectPcre2> direct;
};

zrbench::KeptCases<ApplyCase, 2> cases;

// Each side is judged by one more run after its loop, not by a result kept
// from the loop: in the address-sanitizer build of g++ 12, a local assigned
// in the loop and then given to DoNotOptimize read 0 afterwards, although
// every call had replaced the match.

void BM_HandlerApply(benchmark::State& state) {
    ApplyCase& c = cases.of(state);
    uint8_t status = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.handlerApply(&status));
    if (c.handlerApply(&status) != 1 || status != 4) state.SkipWithError("apply failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

void BM_DirectPcre2Substitute(benchmark::State& state) {
    ApplyCase& c = cases.of(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.directSubstitute());
        benchmark::ClobberMemory();
    }
    if (c.directSubstitute() != 1) state.SkipWithError("substitute failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}

// Encodings of the handler's subject: 20 (UTF-8), 30 (windows-1252, through
// the scratch string). The direct side works on the same text in UTF-8, with
// the code of the handler's case of the same size and encoding.
BENCHMARK(BM_HandlerApply)->ArgsProduct({{64, 64 << 10}, {20, 30}});
BENCHMARK(BM_DirectPcre2Substitute)->ArgsProduct({{64, 64 << 10}, {20, 30}});

}  // namespace

int main(int argc, char** argv) {
    zrbench::CaseSession session;
    int status = zrbench::runWithComparisons(
        argc, argv,
        {{"apply 64 B UTF-8 / direct", "BM_HandlerApply/64/20", "BM_DirectPcre2Substitute/64/20", 1.25},
         {"apply 64 KiB UTF-8 / direct", "BM_HandlerApply/65536/20", "BM_DirectPcre2Substitute/65536/20", 1.25},
         {"apply 64 B windows-1252 / direct", "BM_HandlerApply/64/30", "BM_DirectPcre2Substitute/64/30", 3.0},
         {"apply 64 KiB windows-1252 / direct", "BM_HandlerApply/65536/30", "BM_DirectPcre2Substitute/65536/30",
          2.0}});
    cases.clear();  // while the session they stand on is still whole
    return status;
}

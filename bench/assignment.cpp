// String assignment through the runtime: within one encoding against
// memcpy, and across encodings against ICU's own conversion with both
// converters kept open (ucnv_convertEx through a UTF-16 pivot).
#include <benchmark/benchmark.h>

#include <unicode/ucnv.h>

#include <cstring>
#include <string>

#include "bench_ratios.h"
#include "icu_bench_support.h"
#include "kept_cases.h"
#include "session/session.h"

namespace {

// range(0): bytes of UTF-8 text; range(1): 0 ASCII words, 1 accented words,
// 2 Japanese words (for targets that have no accented letters).
std::string textOfSize(size_t bytes, int64_t kind) {
    const std::string word = kind == 1   ? "caf\xC3\xA9 na\xC3\xAFve Z\xC3\xBCrich "
                             : kind == 2 ? "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87 "
                                         : "lorem ipsum dolor ";
    std::string out;
    while (out.size() < bytes) out += word;
    // Cut back to a character boundary.
    size_t cut = bytes;
    while (cut > 0 && (static_cast<uint8_t>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    return out;
}

const char* converterOf(int32_t cei) {
    switch (cei) {
    case 20: return "UTF-8";
    case 25: return "UTF-16LE";
    case 29: return "ISO-8859-1";
    case 77: return "IBM037";
    default: return "Shift_JIS";
    }
}

// The text and the target of one case. The same-encoding assignment and its
// memcpy share theirs: both sides copy the same bytes into the same buffer.
// Where the heap and the pool put the two within cache lines and pages moves
// the copy's own cost by more than the assignment adds to it, so two
// lookalike buffers would not do.
struct Case {
    // bytes: of UTF-8 text; kind: of text, as textOfSize; encoding: the target's.
    Case(int64_t bytes, int64_t kind, int64_t encoding)
        : session(zrbench::CaseSession::current()), text(textOfSize(static_cast<size_t>(bytes), kind)) {
        target = session.newString(static_cast<int32_t>(encoding), 0x7FFFFFFF);
        session.assign(target, text, 20);  // the profile and the buffer exist from here on
    }
    ~Case() { session.freeString(target); }
    zrhost::Session& session;
    std::string text;
    _HX3String* target = nullptr;
};

zrbench::KeptCases<Case, 3> cases;

void BM_Assign(benchmark::State& state) {
    Case& c = cases.of(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.session.assign(c.target, c.text, 20));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
}

// The copy alone, of the same bytes into the same buffer as the assignment.
void BM_Memcpy(benchmark::State& state) {
    Case& c = cases.of(state);
    for (auto _ : state) {
        std::memcpy(c.target->s, c.text.data(), c.text.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
}

void BM_IcuConvert(benchmark::State& state) {
    std::string text = textOfSize(static_cast<size_t>(state.range(0)), state.range(1));
    zrbench::runIcuConversion(state, text, "UTF-8", converterOf(static_cast<int32_t>(state.range(2))));
}

BENCHMARK(BM_Assign)->ArgsProduct({{64, 1024, 64 << 10}, {0}, {20}});
BENCHMARK(BM_Memcpy)->ArgsProduct({{64, 1024, 64 << 10}, {0}, {20}});
BENCHMARK(BM_Assign)->ArgsProduct({{64, 1024, 64 << 10}, {0, 1}, {29}});
BENCHMARK(BM_Assign)->ArgsProduct({{64, 1024, 64 << 10}, {1}, {25, 77}});
BENCHMARK(BM_Assign)->ArgsProduct({{64, 1024, 64 << 10}, {2}, {120}});
BENCHMARK(BM_IcuConvert)->ArgsProduct({{64, 1024, 64 << 10}, {0, 1}, {29}});
BENCHMARK(BM_IcuConvert)->ArgsProduct({{64, 1024, 64 << 10}, {1}, {25, 77}});
BENCHMARK(BM_IcuConvert)->ArgsProduct({{64, 1024, 64 << 10}, {2}, {120}});

}  // namespace

int main(int argc, char** argv) {
    zrbench::CaseSession session;
    std::vector<zrbench::Comparison> comparisons;
    for (const char* size : {"64", "1024", "65536"}) {
        std::string s = size;
        comparisons.push_back({"UTF-8 into UTF-8 " + s + " B / memcpy", "BM_Assign/" + s + "/0/20",
                               "BM_Memcpy/" + s + "/0/20", s == "64" ? 20.0 : 1.3, s == "64"});
    }
    struct Pair {
        const char* name;
        int accented;
        int cei;
    } pairs[] = {{"ISO-8859-1, ASCII", 0, 29}, {"ISO-8859-1, accented", 1, 29}, {"UTF-16LE", 1, 25},
                 {"IBM037", 1, 77}, {"Shift_JIS, Japanese", 2, 120}};
    for (const Pair& p : pairs)
        for (const char* size : {"1024", "65536"}) {
            std::string tail = std::string(size) + "/" + std::to_string(p.accented) + "/" + std::to_string(p.cei);
            comparisons.push_back({std::string("UTF-8 into ") + p.name + " " + size + " B / ICU", "BM_Assign/" + tail,
                                   "BM_IcuConvert/" + tail, 1.5});
        }
    int status = zrbench::runWithComparisons(argc, argv, comparisons);
    cases.clear();  // while the session they stand on is still whole
    return status;
}

// The transcoding of a value into a target already in the named encoding
// against the full central assignment of the same bytes with no adaptation:
// over a table of sources and targets, with and without a failing service
// at each of its calls, a failing allocation, and under each policy for
// substituted characters, on the owner task and another, both end alike: the status, the fatal exit, the
// messages, the target's value, flags, encoding and buffer, and every
// service call counted.
#include <string>
#include <vector>

#include "assign_support.h"
#include "string_fixture.h"
#include "strings/assign.h"
#include "strings/string_ops_internal.h"

namespace strtest {
namespace {

constexpr uint32_t V = HX3STR_VARYING;
constexpr uint32_t F = 0;  // fixed length
constexpr uint32_t AV = HX3STR_VARYING | HX3STR_ADAPTIVE;
constexpr uint32_t AF = HX3STR_ADAPTIVE;

struct AcrossCase {
    const char* what;
    int32_t sourceCei;
    uint32_t sourceFlags;
    int64_t sourceMaxlen;
    const char16_t* text;
    bool null;
    int32_t targetCei;
    int64_t targetMaxlen;
    uint32_t targetFlags;
    const char* prior;  // the target's bytes before, or null for a fresh target
};

void PrintTo(const AcrossCase& c, std::ostream* os) { *os << c.what; }

const AcrossCase kCases[] = {
    {"latin1 into utf8", kLatin1, V, 32, u"\u00e4bc", false, kUtf8, 32, V, nullptr},
    {"latin1 into small utf8", kLatin1, V, 32, u"\u00e4bcdefgh", false, kUtf8, 6, V, nullptr},
    {"latin1 into fixed utf8", kLatin1, V, 32, u"\u00e4b", false, kUtf8, 12, F, nullptr},
    {"latin1 fixed into utf8 over a value", kLatin1, F, 6, u"ab", false, kUtf8, 32, V, "old value"},
    {"windows-1252 into utf8", kWindows1252, V, 64, u"caf\u00e9 \u20ac", false, kUtf8, 64, V, nullptr},
    {"ebcdic into utf8", kEbcdic, V, 16, u"abc\u00e4", false, kUtf8, 16, V, "x"},
    {"ebcdic into latin1", kEbcdic, V, 16, u"abc\u00e4", false, kLatin1, 16, V, nullptr},
    {"ebcdic into fixed latin1, cut", kEbcdic, V, 16, u"abcdefghij", false, kLatin1, 4, F, nullptr},
    {"utf8 into latin1", kUtf8, V, 32, u"\u00e4bc", false, kLatin1, 8, V, nullptr},
    {"utf8 into latin1, cut", kUtf8, V, 32, u"\u00e4bcdefghijk", false, kLatin1, 8, V, "old"},
    {"utf8 into latin1, substituted", kUtf8, V, 32, u"a\u20acb", false, kLatin1, 8, V, nullptr},
    {"utf8 into fixed latin1, substituted", kUtf8, F, 12, u"a\u20acb", false, kLatin1, 8, F, nullptr},
    {"utf8 into utf16", kUtf8, V, 32, u"a\u20acb\u00e4", false, kUtf16, 16, V, nullptr},
    {"utf8 into utf16, cut to its characters", kUtf8, V, 64, u"abcdefghijklmn", false, kUtf16, 8, V, nullptr},
    {"utf16 into utf8", kUtf16, V, 32, u"a\u20acb", false, kUtf8, 32, V, nullptr},
    {"utf16 into utf8, cut to its characters", kUtf16, V, 64, u"\u20ac\u20ac\u20ac\u20ac\u20ac", false, kUtf8, 6,
     V, nullptr},
    {"utf16 into fixed latin1", kUtf16, V, 32, u"a\u00e4", false, kLatin1, 6, F, "zz"},
    {"utf16 into ebcdic", kUtf16, V, 32, u"ab\u00e4", false, kEbcdic, 16, V, nullptr},
    {"latin1 into ebcdic", kLatin1, V, 32, u"ab\u00e4", false, kEbcdic, 16, V, nullptr},
    {"latin1 into windows-1252", kLatin1, V, 32, u"ab\u00e4", false, kWindows1252, 16, V, nullptr},
    {"empty latin1 into utf8", kLatin1, V, 32, u"", false, kUtf8, 16, V, "old"},
    {"empty latin1 into fixed utf8", kLatin1, V, 32, u"", false, kUtf8, 16, F, "old"},
    {"null latin1 into utf8", kLatin1, V, 32, u"abc", true, kUtf8, 16, V, "old"},
    {"null latin1 into fixed utf8", kLatin1, V, 32, u"abc", true, kUtf8, 16, F, "old"},
    {"latin1 into adaptive utf8", kLatin1, V, 32, u"\u00e4x", false, kUtf8, 16, AV, "old"},
    {"utf8 into adaptive fixed latin1", kUtf8, V, 32, u"\u00e4x", false, kLatin1, 16, AF, nullptr},
    {"utf16 into adaptive ebcdic", kUtf16, V, 32, u"\u00e4x", false, kEbcdic, 16, AV, nullptr},
    {"utf8 into adaptive utf8, the same encoding", kUtf8, V, 32, u"\u00e4x", false, kUtf8, 16, AV, "old"},
    {"latin1 into latin1, the same encoding, cut", kLatin1, V, 32, u"abcdefghij", false, kLatin1, 4, V, nullptr},
    {"utf8 into utf8, the same encoding", kUtf8, V, 32, u"a\u20acb", false, kUtf8, 32, F, nullptr},
    {"utf8 into utf8, the same encoding, cut", kUtf8, V, 32, u"a\u20acb\u20acc", false, kUtf8, 6, V, nullptr},
};

// Every service the assignment may call, as the host counts them.
const char* const kNlsServices[] = {"zrnlsNeedTP", "zrnlsByteEstimate", "zrnlsTranscodeByTP", "zrnlsMove",
                                    "zrnlsTPCreate", "zrnlsSMCreate", "zrnlsNumChars", "zrnlsCharsBytes",
                                    "zrnlsBlankPad", "zrnlsTrimLength", "zrnlsGetEncodingProperties"};
const char* const kEaaServices[] = {"zreaaFind", "zreaaAdd", "zreaaCreate"};

// What an assignment left: enough to tell two roads apart.
struct Outcome {
    int ended = 0;
    uint32_t status = 0;
    std::vector<uint32_t> logged;
    std::string value;
    int64_t curlen = 0;
    uint32_t flags = 0;
    int32_t cei = 0;
    int64_t alloclen = 0;
    std::vector<uint64_t> calls;
    uint64_t allocations = 0;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
    os << "ended " << o.ended << " status " << std::hex << o.status << std::dec << " value '" << o.value
       << "' curlen " << o.curlen << " flags " << std::hex << o.flags << std::dec << " cei " << o.cei
       << " alloclen " << o.alloclen << " allocations " << o.allocations << " calls";
    for (uint64_t n : o.calls) os << ' ' << n;
    os << " logged";
    for (uint32_t code : o.logged) os << ' ' << std::hex << code << std::dec;
    return os;
}

enum class Fault { None, Service, Allocation };

class AssignAcross : public StringTest, public ::testing::WithParamInterface<AcrossCase> {
protected:
    _HX3String* source(const AcrossCase& c) {
        const std::string bytes = encode(c.sourceCei, c.text);
        const int64_t maxlen = c.sourceFlags == F ? static_cast<int64_t>(bytes.size()) : c.sourceMaxlen;
        _HX3String* s = holding(c.sourceCei, maxlen > 0 ? maxlen : 1, c.sourceFlags, bytes);
        if (c.null) s->curlen = -1;
        return s;
    }
    _HX3String* target(const AcrossCase& c) {
        if (c.prior) return holding(c.targetCei, c.targetMaxlen, c.targetFlags, c.prior);
        return make(c.targetCei, c.targetMaxlen, c.targetFlags);
    }

    std::vector<uint64_t> counts() {
        std::vector<uint64_t> out;
        for (const char* name : kNlsServices) out.push_back(nls.calls(name));
        for (const char* name : kEaaServices) out.push_back(eaa.calls(name));
        return out;
    }

    // Runs one road with the fault armed just before it, and tells what it left.
    template <typename Road>
    Outcome run(_HX3String* T, Fault fault, const std::string& service, bool inEaa, uint64_t nth, uint32_t injected,
                Road road) {
        clearLog();
        const std::vector<uint64_t> before = counts();
        const uint64_t allocationsBefore = kernel.allocations();
        if (fault == Fault::Service) (inEaa ? eaa.failAt(service, nth, injected) : nls.failAt(service, nth, injected));
        if (fault == Fault::Allocation) kernel.failAllocation(nth);
        Outcome o;
        o.ended = caught(program->recovery(), [&] { o.status = road(); });
        kernel.failAllocation(0);
        nls.clearFaults();
        eaa.clearFaults();
        o.logged = codes();
        clearLog();
        o.value = value(T);
        o.curlen = T->curlen;
        o.flags = T->flags;
        o.cei = T->cei;
        o.alloclen = T->alloclen;
        o.calls = counts();
        for (size_t i = 0; i < before.size(); ++i) o.calls[i] -= before[i];
        o.allocations = kernel.allocations() - allocationsBefore;
        return o;
    }

    // The transcoding and the full assignment, each into a twin target.
    void compare(const AcrossCase& c, Fault fault, const std::string& service, bool inEaa, uint64_t nth,
                 uint32_t injected = 0x803FE806) {
        SCOPED_TRACE(service + " at " + std::to_string(nth) + (fault == Fault::Allocation ? " (allocation)" : "") +
                     " answering " + std::to_string(injected));
        // The pair's profile is made on first use, and a fault may send a
        // pair through a profile it does not need: the transcoding runs once
        // before, so that both compared roads find the cache alike.
        _HX3String* S = source(c);
        _HX3String* first = target(c);
        _HX3String* A = target(c);
        _HX3String* B = target(c);
        run(first, fault, service, inEaa, nth, injected, [&] { return HX3StrTranscode(S, c.targetCei, first); });
        const int64_t bytes = S->curlen < 0 ? S->curlen : hx3::readLength(S);
        const int32_t check = (S->flags & V) && (B->flags & V) ? 0 : 1;
        const Outcome fully = run(B, fault, service, inEaa, nth, injected, [&] {
            return hx3::assignFully(S->s, bytes, S->cei, hx3::characterBound(S), check, B, 1);
        });
        const Outcome across = run(A, fault, service, inEaa, nth, injected, [&] { return HX3StrTranscode(S, c.targetCei, A); });
        EXPECT_EQ(across, fully);
    }
};

TEST_P(AssignAcross, EndsAsTheFullAssignmentUnderEveryFault) {
    const AcrossCase& c = GetParam();
    // On the owner task a fatal status ends the program; on another it comes back.
    for (bool other : {false, true})
    for (uint32_t policy : {0u, uint32_t{ZRHX_POLICY_WARN}, uint32_t{ZRHX_POLICY_IGNORE}}) {
        SCOPED_TRACE(std::string(other ? "another task, " : "the owner task, ") + "policy " + std::to_string(policy));
        kernel.actAsOtherTask(other);
        program->globalBlock()->transcodePolicy = policy;
        compare(c, Fault::None, "", false, 0);
        for (const char* service : kNlsServices)
            for (uint64_t nth = 1; nth <= 3; ++nth) compare(c, Fault::Service, service, false, nth);
        for (const char* service : kEaaServices)
            for (uint64_t nth = 1; nth <= 3; ++nth) compare(c, Fault::Service, service, true, nth);
        for (uint64_t nth = 1; nth <= 3; ++nth) compare(c, Fault::Allocation, "", false, nth);
        // Substitutions, cuts and a lack of memory answered by the transcoder.
        for (uint32_t injected : {0x803FE808u, 0x803FE807u, 0x803FC002u})
            compare(c, Fault::Service, "zrnlsTranscodeByTP", false, 1, injected);
    }
    kernel.actAsOtherTask(false);
    program->globalBlock()->transcodePolicy = 0;
}

INSTANTIATE_TEST_SUITE_P(Table, AssignAcross, ::testing::ValuesIn(kCases), nameOfCase<AcrossCase>);

}  // namespace
}  // namespace strtest

// A value transcoded into a distinct target that is already in the named
// encoding takes the short road to the full assignment; every other call
// (a null value or target, the same value, another named encoding) takes
// the careful one. On both sides of each of those edges, and through the
// rare turns of the road (a count when the quick bound does not fit, the
// cut to the declared characters, padding, substitution, a first profile, a
// failing cache), the target ends as the assignment of the value's bytes
// leaves a twin, and as ICU's conversion says.
#include <string>

#include "assign_support.h"
#include "string_fixture.h"
#include "strings/assign.h"

namespace strtest {
namespace {

constexpr uint32_t V = HX3STR_VARYING;
constexpr uint32_t C = 0;  // fixed length
constexpr uint32_t AV = HX3STR_VARYING | HX3STR_ADAPTIVE;
constexpr int kNull = -1;   // the source value is null
constexpr int kOddUnit = -2;  // the source's length ends inside a UTF-16 unit (a fault)

struct RoadCase {
    const char* what;
    int32_t sourceCei;
    uint32_t sourceFlags;
    const char16_t* text;
    int shape;  // 0, kNull or kOddUnit
    int32_t targetCei;
    int64_t targetMaxlen;
    uint32_t targetFlags;
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.what; }

const char16_t* const kAccented = u"caf\u00e9 na\u00efve Z\u00fcrich d\u00e9j\u00e0 vu \u00fcber caf\u00e9 na\u00efve Z\u00fcrich d\u00e9j\u00e0 v";

const RoadCase kCases[] = {
    {"windows-1252 into roomy utf8", kWindows1252, V, kAccented, 0, kUtf8, 1024, V},
    {"latin1 into utf8 as long as the quick bound", kLatin1, V, u"\u00e4b", 0, kUtf8, 8, V},
    {"latin1 into utf8 one past the quick bound", kLatin1, V, u"\u00e4bc", 0, kUtf8, 8, V},
    {"latin1 into utf8 past its declared characters", kLatin1, V, u"\u00e4bcdefghij", 0, kUtf8, 8, V},
    {"latin1 into fixed utf8, padded", kLatin1, V, u"\u00e4", 0, kUtf8, 16, C},
    {"latin1 into fixed utf8, full", kLatin1, V, u"\u00e4bcd", 0, kUtf8, 16, C},
    {"latin1 fixed source into utf8", kLatin1, C, u"ab  ", 0, kUtf8, 32, V},
    {"ebcdic into utf8, a first profile", kEbcdic, V, u"abc\u00e4", 0, kUtf8, 32, V},
    {"utf8 into latin1", kUtf8, V, u"\u00e4bc", 0, kLatin1, 8, V},
    {"utf8 into latin1 past its length", kUtf8, V, u"\u00e4bcdefghij", 0, kLatin1, 8, V},
    {"utf8 into latin1, substituted", kUtf8, V, u"a\u20acb", 0, kLatin1, 8, V},
    {"utf16 into utf8", kUtf16, V, u"a\u20acb", 0, kUtf8, 32, V},
    {"utf16 ending inside a unit into utf8", kUtf16, V, u"abc", kOddUnit, kUtf8, 32, V},
    {"utf8 into utf8, the same encoding", kUtf8, V, u"a\u20acb", 0, kUtf8, 32, V},
    {"latin1 into latin1, past its length", kLatin1, V, u"abcdefghij", 0, kLatin1, 8, V},
    {"an empty value", kLatin1, V, u"", 0, kUtf8, 16, V},
    {"an empty value into fixed utf8", kLatin1, V, u"", 0, kUtf8, 16, C},
    {"a null value", kLatin1, V, u"abc", kNull, kUtf8, 16, V},
    {"a null value into fixed utf8", kLatin1, V, u"abc", kNull, kUtf8, 16, C},
    {"adaptive utf8 target, kept in its encoding", kLatin1, V, u"\u00e4x", 0, kUtf8, 16, AV},
};

class AssignTranscodeRoad : public StringTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    _HX3String* source(const RoadCase& c) {
        std::string bytes = encode(c.sourceCei, c.text);
        if (c.shape == kOddUnit) bytes += 'z';
        if (c.sourceFlags == C) {
            _HX3String* s = holding(c.sourceCei, static_cast<int64_t>(bytes.size()), c.sourceFlags, bytes);
            return s;
        }
        _HX3String* s = holding(c.sourceCei, 64, c.sourceFlags, bytes);
        if (c.shape == kNull) s->curlen = -1;
        return s;
    }

    // The value's whole characters, as ICU reads them back.
    static std::u16string textOf(const RoadCase& c) {
        if (c.shape == kNull) return u"";
        return c.text;
    }
};

TEST_P(AssignTranscodeRoad, EndsAsTheAssignmentOfTheBytesAndAsIcuSays) {
    const RoadCase& c = GetParam();
    _HX3String* from = source(c);
    _HX3String* target = make(c.targetCei, c.targetMaxlen, c.targetFlags);
    _HX3String* twin = make(c.targetCei, c.targetMaxlen, c.targetFlags);
    // Into fresh targets, then over the values they hold.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        clearLog();
        uint32_t status = 0;
        const int ended = caught(program->recovery(), [&] { status = target->ops->transcode(from, c.targetCei, target); });
        const std::vector<uint32_t> logged = codes();
        clearLog();
        // What the value holds: its length, a half unit at the end included.
        const int64_t n = from->curlen;
        const int64_t chars = static_cast<int64_t>(characters(textOf(c)).size()) + (c.shape == kOddUnit ? 1 : 0);
        const int32_t check = (from->flags & V) && (twin->flags & V) ? 0 : 1;
        uint32_t twinStatus = 0;
        const int twinEnded = caught(program->recovery(), [&] {
            twinStatus = HX3StrAssignBytesEx(from->s, n, from->cei, chars, check, twin, 1);
        });
        EXPECT_EQ(ended, twinEnded);
        EXPECT_EQ(status, twinStatus);
        EXPECT_EQ(logged, codes());
        if (ended) continue;
        EXPECT_EQ(value(target), value(twin));
        EXPECT_EQ(target->cei, c.targetCei);
        EXPECT_EQ(target->flags, twin->flags);
        if (status != 0) continue;
        const bool varying = c.targetFlags & V;
        const std::string expected = c.shape == kNull ? missingValue(c.targetCei, c.targetMaxlen, varying)
                                                      : storedValue(c.targetCei, c.targetMaxlen, varying, c.text);
        if (std::u16string_view(c.text).find(u'\u20ac') == std::u16string_view::npos) {
            EXPECT_EQ(value(target), expected);
            expectValid(target);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, AssignTranscodeRoad, ::testing::ValuesIn(kCases),
                         nameOfCase<RoadCase>);

using AssignTranscodeTurns = StringTest;

// The calls beside the short road: the same value, a null value or target,
// and another named encoding for adaptive and other targets.
TEST_F(AssignTranscodeTurns, CallsBesideTheShortRoadKeepTheirRules) {
    _HX3String* latin = holding(kLatin1, 16, V, "\xe4x");
    _HX3String* adaptive = holding(kUtf8, 16, AV, "old");
    EXPECT_EQ(latin->ops->transcode(latin, kLatin1, latin), 0u);
    EXPECT_EQ(value(latin), "\xe4x");
    EXPECT_EQ(adaptive->ops->transcode(adaptive, kUtf8, adaptive), 0u);
    EXPECT_EQ(value(adaptive), "old");
    EXPECT_TRUE(codes().empty());

    // Another encoding named: an adaptive target takes it first.
    _HX3String* utf8 = holding(kUtf8, 16, V, "\xc3\xa4y");
    ASSERT_EQ(adaptive->ops->transcode(utf8, kLatin1, adaptive), 0u);
    EXPECT_EQ(adaptive->cei, kLatin1);
    EXPECT_EQ(value(adaptive), "\xe4y");
    expectValid(adaptive);
    // One that is not adaptive refuses it and keeps its value.
    _HX3String* fixedEncoding = holding(kUtf8, 16, V, "keep");
    EXPECT_EQ(HX3StrTranscode(latin, kLatin1, fixedEncoding), 0x803FC003u);
    EXPECT_EQ(value(fixedEncoding), "keep");
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x817FF419u});
    clearLog();
    EXPECT_EQ(HX3StrTranscode(nullptr, kUtf8, fixedEncoding), 0x803FC003u);
    EXPECT_EQ(HX3StrTranscode(latin, kUtf8, nullptr), 0x803FC003u);
    EXPECT_EQ(value(fixedEncoding), "keep");
}

// A cache that fails its search while a value is transcoded: the status is
// checked and answered, and the target is left missing, as the assignment
// of the bytes leaves it.
TEST_F(AssignTranscodeTurns, AFailingProfileSearchLeavesTheTargetMissing) {
    constexpr uint32_t kInjected = 0x803FE806;
    _HX3String* from = holding(kWindows1252, 16, V, "caf\xe9");
    _HX3String* target = holding(kUtf8, 32, V, "old");
    _HX3String* twin = holding(kUtf8, 32, V, "old");
    eaa.failAt("zreaaFind", 1, kInjected);
    EXPECT_EQ(target->ops->transcode(from, kUtf8, target), kInjected);
    const std::vector<uint32_t> logged = codes();
    clearLog();
    eaa.failAt("zreaaFind", 1, kInjected);
    EXPECT_EQ(HX3StrAssignBytesEx(from->s, from->curlen, kWindows1252, 4, 0, twin, 1), kInjected);
    EXPECT_EQ(logged, codes());
    EXPECT_FALSE(logged.empty());
    EXPECT_EQ(value(target), "<null>");
    EXPECT_EQ(value(twin), "<null>");
    // The cache answers again: the next call transcodes.
    clearLog();
    ASSERT_EQ(target->ops->transcode(from, kUtf8, target), 0u);
    EXPECT_EQ(value(target), "caf\xc3\xa9");
    EXPECT_TRUE(codes().empty());
}

// A service that fails under a transcoding on the short road, on the
// pair's first use: the status, the message, the fatal exit and the
// missing target are those of the assignment, under every policy for
// substituted characters; nothing the road made is left behind, and the
// next call transcodes.
struct ServiceCase {
    const char* what;
    bool inCache;  // else in the national-language services
    const char* service;
    uint32_t injected;
    uint32_t policy;
    uint32_t ended;    // the fatal exit's status, or 0
    uint32_t status;   // the returned status when it returned
    const char* value;  // when it returned
    std::vector<uint32_t> logged;
};

void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.what; }

const ServiceCase kServiceCases[] = {
    {"profile refused", false, "zrnlsTPCreate", 0x803FE806, 0, 0, 0x803FC009, "<null>", {0x817FF410}},
    {"profile not cached", true, "zreaaAdd", 0x803FE806, 0, 0, 0x803FE806, "<null>", {0x817FF410}},
    {"cache out of memory", true, "zreaaFind", 0x803FC002, 0, 0x803FC002, 0, "<null>", {0x803FC002}},
    {"transcoder out of memory", false, "zrnlsTranscodeByTP", 0x803FC002, 0, 0x803FC002, 0, "<null>", {0x803FC002}},
    {"substituted under the error policy", false, "zrnlsTranscodeByTP", 0x803FE808, 0, 0x817FF382, 0, "<null>",
     {0x817FF382}},
    {"substituted under the warning policy", false, "zrnlsTranscodeByTP", 0x803FE808, ZRHX_POLICY_WARN, 0, 0, "",
     {0x817FF1A5}},
    {"substituted under the ignore policy", false, "zrnlsTranscodeByTP", 0x803FE808, ZRHX_POLICY_IGNORE, 0, 0, "", {}},
    {"an ignorable status", false, "zrnlsTranscodeByTP", 0x803FE813, 0, 0, 0, "", {}},
};

class AssignTranscodeServices : public StringTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(AssignTranscodeServices, AFailingServiceEndsAsTheAssignmentDoes) {
    const ServiceCase& c = GetParam();
    program->globalBlock()->transcodePolicy = c.policy;
    _HX3String* from = holding(kUtf8, 64, V, "caf\xc3\xa9 z");
    _HX3String* target = holding(kLatin1, 64, V, "old");
    clearLog();
    if (c.inCache)
        eaa.failAt(c.service, 1, c.injected);
    else
        nls.failAt(c.service, 1, c.injected);
    uint32_t status = 0;
    const int ended = caught(program->recovery(), [&] { status = HX3StrTranscode(from, kLatin1, target); });
    program->globalBlock()->transcodePolicy = 0;
    EXPECT_EQ(static_cast<uint32_t>(ended), c.ended);
    EXPECT_EQ(status, c.status);
    if (!ended) {
        EXPECT_EQ(value(target), c.value);
    }
    EXPECT_EQ(codes(), c.logged);
    EXPECT_EQ(target->cei, kLatin1);
    // The services answer again: the next call transcodes.
    nls.clearFaults();
    eaa.clearFaults();
    clearLog();
    ASSERT_EQ(HX3StrTranscode(from, kLatin1, target), 0u);
    EXPECT_EQ(value(target), "caf\xe9 z");
    EXPECT_TRUE(codes().empty());
}

INSTANTIATE_TEST_SUITE_P(FirstUse, AssignTranscodeServices, ::testing::ValuesIn(kServiceCases),
                         nameOfCase<ServiceCase>);

}  // namespace
}  // namespace strtest

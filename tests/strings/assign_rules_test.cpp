// The rules of the assignment entries beyond the matrix: identity, the
// refusals of HX3StrTranscode, adaptation, the transcoding policy and the
// bound that the plain copy may not trust.
#include "assign_support.h"
#include "hx3/descriptor.h"
#include "string_fixture.h"
#include "strings/assign.h"

namespace strtest {
namespace {

using AssignRules = StringTest;

TEST_F(AssignRules, AssigningAStringToItselfChangesNothing) {
    _HX3String* s = holding(kLatin1, 8, HX3STR_VARYING, "abc");
    EXPECT_EQ(s->ops->assign(s, s), 0u);
    EXPECT_EQ(value(s), "abc");
    // Transcoding a string into itself is accepted when the encoding asked for is the one it has;
    // the next test shows the refusal for another encoding.
    EXPECT_EQ(s->ops->transcode(s, kLatin1, s), 0u);
    EXPECT_EQ(value(s), "abc");
    EXPECT_TRUE(codes().empty());
}

TEST_F(AssignRules, TranscodeRefusesWhatItCannotDoAndKeepsTheTarget) {
    const std::vector<zrhost::MessageArg> named{t(u"HX3StrTranscode")};
    _HX3String* adaptive = holding(kLatin1, 8, HX3STR_VARYING | HX3STR_ADAPTIVE, "abc");
    _HX3String* fixedEncoding = holding(kLatin1, 8, HX3STR_VARYING, "xyz");
    _HX3String* source = holding(kUtf8, 8, HX3STR_VARYING, "def");
    struct Case {
        _HX3String* source;
        int32_t cei;
        _HX3String* target;
    };
    // The three refusals in order: a string transcoded into itself with a change of encoding, a
    // target that is not adaptive and has another encoding, and a null source.
    for (Case c : {Case{adaptive, kUtf8, adaptive}, Case{source, kUtf8, fixedEncoding}, Case{nullptr, kUtf8, adaptive}}) {
        clearLog();
        EXPECT_EQ(HX3StrTranscode(c.source, c.cei, c.target), 0x803FC003u);
        auto m = messages();
        // Has to stop the test on a mismatch, since the next lines read m[0].
        ASSERT_EQ(m.size(), 1u);
        // The message carries a different code from the status returned to the caller.
        EXPECT_EQ(m[0].code, 0x817FF419u);
        EXPECT_EQ(m[0].args, named);
    }
    EXPECT_EQ(value(adaptive), "abc");
    EXPECT_EQ(adaptive->cei, kLatin1);
    EXPECT_EQ(value(fixedEncoding), "xyz");
    clearLog();
    // Without a target the status is the same, but no message is issued, whether or not there is a
    // source.
    EXPECT_EQ(HX3StrTranscode(source, kUtf8, nullptr), 0x803FC003u);
    EXPECT_EQ(HX3StrTranscode(nullptr, kUtf8, nullptr), 0x803FC003u);
    EXPECT_TRUE(codes().empty());
}

TEST_F(AssignRules, AdaptiveTargetTakesTheSourceEncodingUnlessTranscoded) {
    _HX3String* target = make(kUtf8, 16, HX3STR_VARYING | HX3STR_ADAPTIVE);
    ASSERT_EQ(target->ops->assignBytes("\xe4x", 2, kLatin1, target), 0u);
    EXPECT_EQ(target->cei, kLatin1);
    // The operations table has to change together with the encoding, or later calls through ops
    // would treat the bytes as UTF-8.
    EXPECT_EQ(target->ops, &HX3StringOpsSBCS);
    EXPECT_EQ(target->flags & HX3STR_SBCS, HX3STR_SBCS);
    EXPECT_EQ(value(target), "\xe4x");

    _HX3String* source = holding(kLatin1, 8, HX3STR_VARYING, "\xe4y");
    // The target is Latin-1 by now, so this takes it back to UTF-8, and the one byte E4 becomes
    // the two bytes C3 A4.
    ASSERT_EQ(target->ops->transcode(source, kUtf8, target), 0u);
    EXPECT_EQ(target->cei, kUtf8);
    EXPECT_EQ(target->ops, &HX3StringOpsMBCS);
    EXPECT_EQ(value(target), "\xc3\xa4y");
    expectValid(target);
}

TEST_F(AssignRules, CharacterDescriptorWithANamedEncoding) {
    program->globalBlock()->defaultCei = kLatin1;
    std::string bytes = "\xe4z";
    ZRHXC_CHARSTRING d{};
    d.s = reinterpret_cast<uint8_t*>(bytes.data());
    d.curlen = d.maxlen = d.alloclen = 2;
    d.cei = kUtf8;  // not what the caller names

    _HX3String* adaptive = make(kUtf8, 16, HX3STR_VARYING | HX3STR_ADAPTIVE);
    // An encoding of 0 stands for the program's default, set to Latin-1 above; the UTF-8 in the
    // descriptor is ignored.
    ASSERT_EQ(adaptive->ops->assignCStrCei(&d, 0, adaptive), 0u);
    EXPECT_EQ(adaptive->cei, kLatin1);
    EXPECT_EQ(value(adaptive), "\xe4z");

    _HX3String* plain = make(kUtf8, 16, HX3STR_VARYING);
    ASSERT_EQ(plain->ops->assignCStrCei(&d, kLatin1, plain), 0u);
    EXPECT_EQ(plain->cei, kUtf8);
    EXPECT_EQ(value(plain), "\xe4z");  // taken as the target's own bytes

    _HX3String* bad = make(kUtf8, 16, HX3STR_VARYING | HX3STR_ADAPTIVE);
    // 300 is refused as an encoding, and the target is left missing instead of keeping an old
    // value.
    EXPECT_EQ(bad->ops->assignCStrCei(&d, 300, bad), 0x817FF2C0u);
    EXPECT_EQ(bad->curlen, -1);
}

TEST_F(AssignRules, NationalDescriptorCarriesItsEncodingIntoAdaptiveTargets) {
    std::u16string text = u"\u00e4b";
    ZRHXC_STRING d{};
    d.s = text.data();
    d.curlen = d.maxlen = d.alloclen = 2;
    d.outcei = kUtf16;
    _HX3String* wide = make(kUtf8, 16, HX3STR_VARYING | HX3STR_ADAPTIVE);
    ASSERT_EQ(wide->ops->assignNStr(&d, wide), 0u);
    EXPECT_EQ(wide->cei, kUtf16);
    EXPECT_EQ(value(wide), encode(kUtf16, text));

    // The same UTF-16 text is now converted, because an adaptive target takes the encoding named
    // in outcei and not that of the units.
    d.outcei = kLatin1;
    _HX3String* latin = make(kUtf8, 16, HX3STR_VARYING | HX3STR_ADAPTIVE);
    ASSERT_EQ(latin->ops->assignNStr(&d, latin), 0u);
    EXPECT_EQ(latin->cei, kLatin1);
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape.
    EXPECT_EQ(value(latin), "\xe4" "b");
}

struct PolicyCase {
    uint32_t policy;
    bool noWarnings;
    bool owner;
    uint32_t status;
    // The code the program ends with, or 0 if the call returns; status is compared only when it
    // returns.
    int ended;
    std::vector<uint32_t> messages;
};

void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << "policy " << c.policy << (c.noWarnings ? " no warnings" : "") << (c.owner ? " owner" : " other task");
}

class AssignPolicy : public StringTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(AssignPolicy, UnrepresentableCharacter) {
    const PolicyCase& c = GetParam();
    program->globalBlock()->transcodePolicy = c.policy;
    if (c.noWarnings) gcb()->flags |= ZRHX_GCB_NOWARN;
    _HX3String* target = make(kLatin1, 8, HX3STR_VARYING);
    kernel.actAsOtherTask(!c.owner);
    uint32_t status = 0;
    // Latin-1 has no euro sign, so the second unit brings the policy into play.
    int ended = caught(program->recovery(), [&] { status = target->ops->assignWide(u"a\u20ac", 2, target); });
    kernel.actAsOtherTask(false);
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(codes(), c.messages);
    if (!ended) {
        EXPECT_EQ(status, c.status);
        // A returned error leaves the varying target null; under the other policies the text is
        // stored with the substitute that encode also produces.
        EXPECT_EQ(value(target), c.status ? "<null>" : encode(kLatin1, u"a\u20ac"));
    }
    expectValid(target);
}

// Policy 0 treats the character as an error: the owner task ends even with warnings turned off,
// while another task gets the same code back as a status. The no-warnings flag silences only the
// message of the warning policy.
INSTANTIATE_TEST_SUITE_P(
    Policies, AssignPolicy,
    ::testing::Values(PolicyCase{ZRHX_POLICY_IGNORE, false, true, 0, 0, {}},
                      PolicyCase{ZRHX_POLICY_WARN, false, true, 0, 0, {0x817FF1A5}},
                      PolicyCase{ZRHX_POLICY_WARN, true, true, 0, 0, {}},
                      PolicyCase{0, true, true, 0, static_cast<int>(0x817FF382), {0x817FF382}},
                      PolicyCase{0, false, false, 0x817FF382, 0, {0x817FF382}}));

TEST_F(AssignRules, EstimateFailureMakesTheTargetMissing) {
    _HX3String* target = make(kLatin1, 8, HX3STR_VARYING);
    // The source is UTF-8 and the target Latin-1, so the assignment has to convert and asks for
    // the estimate first.
    nls.failAt("zrnlsByteEstimate", 1, 0x803FE809);
    EXPECT_EQ(target->ops->assignBytes("abc", 3, kUtf8, target), 0x803FE809u);
    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FE809});
    EXPECT_EQ(target->curlen, -1);
}

TEST_F(AssignRules, MoveFailureMakesAFixedTargetBlank) {
    _HX3String* target = make(kLatin1, 4, 0);
    nls.failAt("zrnlsMove", 1, 0x803FE809);
    // Eight bytes do not fit the four declared, so the text has to be cut and goes through the
    // failing service. A fixed-length target shows its missing value as blanks.
    EXPECT_EQ(target->ops->assignBytes("abcdefgh", 8, kLatin1, target), 0x803FE809u);
    EXPECT_EQ(value(target), "    ");
    expectValid(target);
}

// A bound below the real number of characters (a stale count, text
// written directly) must not lead the plain copy past the buffer.
TEST_F(AssignRules, PlainCopyTrustsTheBufferNotTheCallersBound) {
    _HX3String* single = make(kLatin1, 4, HX3STR_VARYING);
    // The bound claims two characters, which would fit the four declared, but the ten bytes do not
    // fit the buffer. The assignment must count for itself and cut to four.
    ASSERT_EQ(HX3StrAssignBytesEx("abcdefghij", 10, kLatin1, 2, 1, single, 0), 0u);
    EXPECT_EQ(value(single), "abcd");
    // The buffer must not have grown to take the whole source either.
    EXPECT_LE(single->alloclen, 4);
    expectValid(single);

    // EUC-JP takes up to three bytes a character, so 12 bytes declare four characters. The 16
    // source bytes exceed the buffer despite the bound of 2, and the cut keeps four characters,
    // not 12 bytes.
    _HX3String* multi = make(kEucJp, 12, HX3STR_VARYING);
    ASSERT_EQ(HX3StrAssignBytesEx("abcdefghijklmnop", 16, kEucJp, 2, 1, multi, 0), 0u);
    EXPECT_EQ(value(multi), "abcd");
    expectValid(multi);
}

TEST_F(AssignRules, AssignmentClearsTheCachedFacts) {
    _HX3String* s = holding(kEucJp, 12, HX3STR_VARYING, "ab");
    uint64_t count = 0;
    ASSERT_EQ(s->ops->numChars(s, &count), 0u);
    // Makes sure a count is cached at all, since the last check would otherwise prove nothing.
    ASSERT_EQ(s->flags & HX3STR_CHARCNT, HX3STR_CHARCNT);
    ASSERT_EQ(s->ops->assignBytes("xyz", 3, kEucJp, s), 0u);
    EXPECT_EQ(s->flags & HX3STR_CACHED_FACTS, 0u);
}

TEST_F(AssignRules, HostStringObjectIsAssignedAsUtf16) {
    std::u16string text = u"\u65e5x";
    // The length is in UTF-16 units: two here, although the text takes three bytes in EUC-JP.
    zrStringObject host{nullptr, text.data(), 2};
    _HX3String* target = make(kEucJp, 12, HX3STR_VARYING);
    ASSERT_EQ(target->ops->assignHostStr(&host, target), 0u);
    EXPECT_EQ(value(target), encode(kEucJp, text));
}

}  // namespace
}  // namespace strtest

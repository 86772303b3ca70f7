// Failures of the joins and the repeat: every status of the host services
// they call, through the status check, under the service's name; the
// transcoding policy; pool failures on the owner and on another task; an
// encoding entry that cannot be made. The target is left missing, slot 0
// holds, nothing is left behind.
#include "concat_support.h"

namespace strtest {
namespace {

constexpr uint32_t V = HX3STR_VARYING;
constexpr uint32_t A = HX3STR_VARYING | HX3STR_ADAPTIVE;

// The operands of an operation, made before any fault is armed.
struct Operands {
    _HX3String* a = nullptr;
    _HX3String* b = nullptr;
    _HX3String* c = nullptr;
};

// Declared ahead because Make takes the fixture by reference. Make and Run are plain function
// pointers, so the lambdas stored in them can capture nothing and get all they need through
// parameters.
class Failures;
using Make = Operands (*)(Failures& test);
using Run = uint32_t (*)(const Operands& o, _HX3String* target);

struct Operation {
    const char* name;
    int32_t cei;  // of the target
    // In bytes, not characters: a UTF-16 target of 16 holds eight two-byte units.
    int64_t maxlen;
    uint32_t flags;
    Make make;
    Run run;
    // What value() shows after a failure: "<null>" for a varying target, and for a CHAR target as
    // many blanks as maxlen, so five for CatMoved and eight for RepeatTranscoded.
    const char* missing;  // the target's missing value
};

class Failures : public ConcatTest {
public:
    _HX3String* val(const Val& v) { return value(v); }
};

const Operation kCatTranscoded{
    "CatTranscoded", kUtf8, 16, V,
    [](Failures& f) { return Operands{f.val(vc(kLatin1, 8, u"ab")), f.val(vc(kUtf16, 8, u"c"))}; },
    [](const Operands& o, _HX3String* t) { return t->ops->cat(o.a, o.b, t); }, "<null>"};
// Three and four characters make seven for a room of five, all in Latin-1, so this call moves text
// past the room and needs no transcoding.
const Operation kCatMoved{
    "CatMoved", kLatin1, 5, 0,
    [](Failures& f) { return Operands{f.val(vc(kLatin1, 8, u"abc")), f.val(vc(kLatin1, 8, u"defg"))}; },
    [](const Operands& o, _HX3String* t) { return t->ops->cat(o.a, o.b, t); }, "     "};
const Operation kCatStrip{
    "CatStrip", kUtf8, 16, V,
    [](Failures& f) { return Operands{f.val(vc(kLatin1, 8, u" a ")), f.val(vc(kUtf16, 8, u" b"))}; },
    [](const Operands& o, _HX3String* t) { return t->ops->catStrip(o.a, o.b, t); }, "<null>"};
// In catVA the target comes second, then the separator, the options, the count of further pieces
// and the pieces themselves. Here a is the first piece, b the comma and c the one further piece.
const Operation kListTranscoded{
    "ListTranscoded", kUtf16, 16, V,
    [](Failures& f) {
        return Operands{f.val(vc(kLatin1, 8, u" a")), f.val(vc(kLatin1, 4, u",")), f.val(vc(kLatin1, 8, u"b "))};
    },
    [](const Operands& o, _HX3String* t) { return t->ops->catVA(o.a, t, o.b, 3, 1, o.c); }, "<null>"};
const Operation kListMoved{
    "ListMoved", kLatin1, 3, V,
    [](Failures& f) { return Operands{f.val(vc(kLatin1, 8, u" ab")), f.val(vc(kLatin1, 8, u"cd"))}; },
    [](const Operands& o, _HX3String* t) { return t->ops->catVA(o.a, t, nullptr, 1, 1, o.b); }, "<null>"};
const Operation kRepeatTranscoded{
    "RepeatTranscoded", kLatin1, 8, 0, [](Failures& f) { return Operands{f.val(vc(kUtf16, 4, u"ab"))}; },
    [](const Operands& o, _HX3String* t) { return t->ops->repeat(o.a, 1, t); }, "        "};
// The count is of further copies: 2 asks for "ab" three times, six characters for a room of five.
// The count of 1 in RepeatTranscoded asks for two copies, four characters that fit the eight.
const Operation kRepeatMoved{
    "RepeatMoved", kLatin1, 5, V, [](Failures& f) { return Operands{f.val(vc(kLatin1, 2, u"ab"))}; },
    [](const Operands& o, _HX3String* t) { return t->ops->repeat(o.a, 2, t); }, "<null>"};
// The target is also the first operand: its text is set aside first.
const Operation kCatItself{
    "CatItself", kLatin1, 16, V, [](Failures& f) { return Operands{f.val(vc(kUtf16, 8, u"c"))}; },
    [](const Operands& o, _HX3String* t) { return t->ops->cat(t, o.a, t); }, "<null>"};

struct FaultCase {
    const Operation* op;
    const char* service;
    uint32_t status;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.op->name << " " << c.service << " " << std::hex << c.status;
}

class ServiceFaults : public Failures, public ::testing::WithParamInterface<FaultCase> {};

// 0x803FE809 is reported as itself, 0x803FC003 as a service that is not
// available, anything else as a failed service with its status.
TEST_P(ServiceFaults, FailTheOperationAndLeaveTheTargetMissing) {
    const FaultCase& c = GetParam();
    _HX3String* t = target(c.op->cei, c.op->maxlen, c.op->flags);
    // The operands are made before the service is armed: making them may call the same service and
    // would use up the one failure meant for the operation.
    Operands o = c.op->make(*this);
    nls.failAt(c.service, 1, c.status);
    EXPECT_EQ(c.op->run(o, t), c.status);
    EXPECT_GE(nls.calls(c.service), 1u);
    // Message arguments are compared as UTF-16, so the ASCII name is widened unit by unit. The two
    // views are temporaries, but both point into the same characters, so their ends form one
    // range.
    const std::u16string name(std::string_view(c.service).begin(), std::string_view(c.service).end());
    std::vector<zrhost::Message> expected;
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    if (c.status == 0x803FE809) {
        EXPECT_EQ(m[0].code, 0x803FE809u);
        EXPECT_TRUE(m[0].args.empty());
    } else if (c.status == 0x803FC003) {
        EXPECT_EQ(m[0].code, 0x817FF419u);
        // Qualified, because the local target t hides the helper of that name. The operation still
        // returns 0x803FC003; only the message has a code of its own.
        EXPECT_EQ(m[0].args, std::vector<zrhost::MessageArg>{StringTest::t(name)});
    } else {
        EXPECT_EQ(m[0].code, 0x817FF410u);
        EXPECT_EQ(m[0].args, (std::vector<zrhost::MessageArg>{StringTest::t(name), i(sx(c.status))}));
    }
    EXPECT_EQ(value(t), c.op->missing);
    expectValid(t);
}

std::vector<FaultCase> faultCases() {
    // Names the services each operation must reach: if one were not called, its status would never
    // come back and the case would fail. Nineteen pairs with three statuses each give 57 cases.
    const std::pair<const Operation*, std::vector<const char*>> uses[] = {
        {&kCatTranscoded, {"zrnlsByteEstimate", "zrnlsTranscodeByTP"}},
        {&kCatMoved, {"zrnlsByteEstimate", "zrnlsMove"}},
        {&kCatStrip, {"zrnlsJustify", "zrnlsByteEstimate", "zrnlsTranscodeByTP"}},
        {&kListTranscoded, {"zrnlsJustify", "zrnlsByteEstimate", "zrnlsTranscodeByTP"}},
        {&kListMoved, {"zrnlsJustify", "zrnlsByteEstimate", "zrnlsMove"}},
        {&kRepeatTranscoded, {"zrnlsByteEstimate", "zrnlsTranscodeByTP"}},
        {&kRepeatMoved, {"zrnlsByteEstimate", "zrnlsMove"}},
        {&kCatItself, {"zrnlsByteEstimate", "zrnlsTranscodeByTP"}},
    };
    std::vector<FaultCase> cases;
    for (const auto& [op, services] : uses)
        for (const char* service : services)
            for (uint32_t status : {0x803FE809u, 0x803FE806u, 0x803FC003u}) cases.push_back({op, service, status});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Services, ServiceFaults, ::testing::ValuesIn(faultCases()), [](const auto& info) {
    char status[16];
    std::snprintf(status, sizeof status, "%08X", info.param.status);
    return std::string(info.param.op->name) + "_" + info.param.service + "_" + status;
});

struct PassingCase {
    const Operation* op;
    uint32_t status;
    std::vector<uint32_t> messages;
};

void PrintTo(const PassingCase& c, std::ostream* os) {
    *os << c.op->name << " " << std::hex << c.status;
}

class PassingEstimates : public Failures, public ::testing::WithParamInterface<PassingCase> {};

// A status of the byte estimate that the check lets pass leaves no
// estimate: the text is still written whole.
TEST_P(PassingEstimates, KeepTheWholeText) {
    const PassingCase& c = GetParam();
    _HX3String* plain = target(c.op->cei, c.op->maxlen, c.op->flags);
    _HX3String* t = target(c.op->cei, c.op->maxlen, c.op->flags);
    Operands o = c.op->make(*this);
    // The undisturbed run supplies the expected value. It goes before failAt, which counts calls
    // from the moment it is armed, so the estimates made here do not use up the failure.
    ASSERT_EQ(c.op->run(o, plain), 0u);
    nls.failAt("zrnlsByteEstimate", 1, c.status);
    EXPECT_EQ(c.op->run(o, t), 0u);
    EXPECT_EQ(codes(), c.messages);
    EXPECT_EQ(value(t), value(plain));
    expectValid(t);
}

std::vector<PassingCase> passingCases() {
    std::vector<PassingCase> cases;
    for (const Operation* op : {&kCatTranscoded, &kCatMoved, &kCatStrip, &kListTranscoded, &kListMoved,
                                &kRepeatTranscoded, &kRepeatMoved, &kCatItself}) {
        cases.push_back({op, 0x803FE813u, {}});
        cases.push_back({op, 0x803FE82Cu, {0x817FF1B2u}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Statuses, PassingEstimates, ::testing::ValuesIn(passingCases()), [](const auto& info) {
    char status[16];
    std::snprintf(status, sizeof status, "%08X", info.param.status);
    return std::string(info.param.op->name) + "_" + status;
});

class PoolFaults : public Failures, public ::testing::WithParamInterface<const Operation*> {};

// Each allocation of the call in turn fails: the program ends on the owner;
// on another task the status comes back and the target is missing. A call
// that sets the target's own text aside is tried on another task only: on
// the owner the copy is left to the end of the program.
TEST_P(PoolFaults, OutOfMemoryEndsOnTheOwnerOnlyAndLeavesNothing) {
    const Operation& op = *GetParam();
    _HX3String* t = make(op.cei, op.maxlen, op.flags);
    Operands o = op.make(*this);
    // Puts the target in the same state before each run, so that the number of allocations
    // measured once holds for the later runs. CatItself needs its text back too, since there the
    // target is an operand.
    auto fresh = [&] {
        HX3StrRelease(t, 0);
        if (&op == &kCatItself) {
            EXPECT_EQ(t->ops->assignBytes("ab", 2, t->cei, t), 0u);
        }
    };
    fresh();
    (void)op.run(o, t);  // makes the profiles the call needs
    // The run above filled the target, so it is reset before counting. The profiles stay, which
    // keeps their one-time allocations out of the count.
    fresh();
    const uint64_t before = kernel.allocations();
    ASSERT_EQ(op.run(o, t), 0u);
    const uint64_t count = kernel.allocations() - before;
    // With a count of zero the loops below would try nothing and the test would pass without a
    // check.
    ASSERT_GE(count, 1u);
    for (bool owner : {false, true}) {
        if (owner && &op == &kCatItself) continue;
        for (uint64_t nth = 1; nth <= count; ++nth) {
            SCOPED_TRACE(std::string(owner ? "owner" : "other task") + ", allocation " + std::to_string(nth));
            // Done before the failure is armed and before the task is switched, so that neither
            // the allocations nor the messages of the reset count against the call.
            fresh();
            clearLog();
            kernel.actAsOtherTask(!owner);
            kernel.failAllocation(nth);
            uint32_t status = 0;
            // Gives the code the program ended with, or 0 when the call returned. If the program
            // ended, status keeps its initial 0 and says nothing, so it is checked on the other
            // task only.
            int ended = caught(program->recovery(), [&] { status = op.run(o, t); });
            kernel.failAllocation(0);
            kernel.actAsOtherTask(false);
            EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
            if (owner) {
                EXPECT_EQ(static_cast<uint32_t>(ended), 0x803FC002u);
            } else {
                EXPECT_EQ(ended, 0);
                EXPECT_EQ(status, 0x803FC002u);
                EXPECT_EQ(value(t), op.missing);
                expectValid(t);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, PoolFaults,
                         ::testing::Values(&kCatTranscoded, &kCatMoved, &kCatStrip, &kListTranscoded, &kListMoved,
                                           &kRepeatTranscoded, &kRepeatMoved, &kCatItself),
                         [](const auto& info) { return std::string(info.param->name); });

// The copy of a target that is also an operand is the call's first block.
TEST_F(Failures, OutOfMemoryForTheTargetsOwnTextOnAnotherTask) {
    _HX3String* t = value(vc(kLatin1, 16, u"ab"));
    ASSERT_EQ(t->ops->reserve(t, 16, 0), 0u);
    kernel.actAsOtherTask(true);
    for (int op = 0; op < 4; ++op) {
        SCOPED_TRACE(op);
        // The failure of the previous round left the target null, so each operation starts from
        // "ab" again. The log is cleared and the failure armed only after this.
        ASSERT_EQ(t->ops->assignBytes("ab", 2, kLatin1, t), 0u);
        clearLog();
        kernel.failAllocation(1);
        uint32_t status = op == 0   ? t->ops->cat(t, t, t)
                          : op == 1 ? t->ops->catStrip(t, nullptr, t)
                          : op == 2 ? t->ops->catVA(t, t, nullptr, 0, 0)
                                    : t->ops->repeat(t, 1, t);
        kernel.failAllocation(0);
        EXPECT_EQ(status, 0x803FC002u);
        EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
        EXPECT_EQ(value(t), "<null>");
        expectValid(t);
    }
    kernel.actAsOtherTask(false);
}

struct PolicyCase {
    uint32_t policy;
    bool owner;
    uint32_t status;
    // The code the program is expected to end with, or 0 if the call returns; status counts only
    // in that second case.
    int ended;
    std::vector<uint32_t> messages;
};

void PrintTo(const PolicyCase& c, std::ostream* os) {
    *os << "policy " << c.policy << (c.owner ? " owner" : " other task");
}

class Policy : public Failures, public ::testing::WithParamInterface<PolicyCase> {};

// A character the target's encoding cannot hold, in each operation.
TEST_P(Policy, UnrepresentableCharacter) {
    const PolicyCase& c = GetParam();
    program->globalBlock()->transcodePolicy = c.policy;
    _HX3String* euro = value(vc(kUtf16, 8, u"\u20ac"));
    _HX3String* a = value(vc(kLatin1, 8, u"a"));
    for (int op = 0; op < 4; ++op) {
        SCOPED_TRACE(op);
        _HX3String* t = target(kLatin1, 8, V);
        clearLog();
        kernel.actAsOtherTask(!c.owner);
        uint32_t status = 0;
        int ended = caught(program->recovery(), [&] {
            status = op == 0   ? t->ops->cat(a, euro, t)
                     : op == 1 ? t->ops->catStrip(euro, a, t)
                     : op == 2 ? t->ops->catVA(a, t, nullptr, 2, 1, euro)
                               : t->ops->repeat(euro, 1, t);
        });
        kernel.actAsOtherTask(false);
        EXPECT_EQ(ended, c.ended);
        // A count of 1 makes repeat write two copies, so under the warning policy it logs
        // 0x817FF1A5 twice, the other three operations once.
        std::vector<uint32_t> expected = c.messages;
        if (op == 3 && c.policy == ZRHX_POLICY_WARN) expected.push_back(0x817FF1A5);  // each copy warns
        EXPECT_EQ(codes(), expected);
        if (!ended) {
            EXPECT_EQ(status, c.status);
            if (c.status) {
                EXPECT_EQ(value(t), "<null>");
            } else {
                // Ignoring and warning both succeed. What stands in for the character is left
                // open; the check is just that something was written.
                EXPECT_GE(t->curlen, 1);
            }
            expectValid(t);
        }
    }
}

// Policy 0 comes twice because the task decides its outcome: on the owner the program ends with
// 0x817FF382, on another task the call returns that code as its status. The message is the same in
// both.
INSTANTIATE_TEST_SUITE_P(Policies, Policy,
                         ::testing::Values(PolicyCase{ZRHX_POLICY_IGNORE, true, 0, 0, {}},
                                           PolicyCase{ZRHX_POLICY_WARN, true, 0, 0, {0x817FF1A5}},
                                           PolicyCase{0, true, 0, static_cast<int>(0x817FF382), {0x817FF382}},
                                           PolicyCase{0, false, 0x817FF382, 0, {0x817FF382}}));

// The encoding an adaptive target took stays when a later step fails.
TEST_F(Failures, AnAdaptiveTargetKeepsTheEncodingItTookWhenALaterStepFails) {
    _HX3String* a = value(vc(kLatin1, 8, u"a"));
    _HX3String* b = value(vc(kUtf16, 8, u"b"));
    for (int op = 0; op < 3; ++op) {
        SCOPED_TRACE(op);
        _HX3String* t = target(kLatin1, 16, A);
        clearLog();
        // The estimate comes after the choice of the encoding, so its failure meets a target that
        // has already switched.
        nls.failAt("zrnlsByteEstimate", 1, 0x803FE809);
        uint32_t status = op == 0   ? t->ops->cat(a, b, t)
                          : op == 1 ? t->ops->catVA(a, t, nullptr, 0, 1, b)
                                    : t->ops->repeat(b, 2, t);  // past the declared: estimated
        EXPECT_EQ(status, 0x803FE809u);
        EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FE809});
        // Latin-1 and UTF-16 meet in UTF-8, for cat and catVA alike. repeat has a single source
        // and takes its UTF-16 as it is.
        EXPECT_EQ(t->cei, op == 2 ? kUtf16 : kUtf8);
        // The table of operations goes with the encoding, so it must match the new cei even though
        // the call failed.
        EXPECT_EQ(t->ops, &HX3StringOpsMBCS);
        EXPECT_EQ(value(t), "<null>");
        expectValid(t);
    }
}

// A CHAR target in ANSI mode is null where another would be blank.
TEST_F(Failures, AnAnsiCharTargetBecomesNull) {
    _HX3String* none = value(vnull());
    for (int op = 0; op < 4; ++op) {
        SCOPED_TRACE(op);
        _HX3String* t = target(kLatin1, 4, 0);
        // Without this flag, null operands give a CHAR target of four blanks. With it the result
        // is null, and that is a success: status 0 and no message.
        t->flags |= HX3STR_ANSI;
        uint32_t status = op == 0   ? t->ops->cat(none, none, t)
                          : op == 1 ? t->ops->catStrip(none, nullptr, t)
                          : op == 2 ? t->ops->catVA(none, t, nullptr, 0, 1, none)
                                    : t->ops->repeat(none, 3, t);
        EXPECT_EQ(status, 0u);
        EXPECT_EQ(value(t), "<null>");
        expectValid(t);
    }
    EXPECT_TRUE(codes().empty());
}

// An adaptive target that cannot take the encoding of the source.
TEST_F(Failures, AnEncodingEntryThatCannotBeMadeLeavesTheTargetMissing) {
    _HX3String* s = value(vc(kLatin1, 8, u"ab"));
    _HX3String* t = target(kLatin1, 8, A);
    // Changed by hand on a finished value, since 300 is an encoding for which no entry can be
    // made. It is put back right after the call, so the later helpers meet a usable value.
    s->cei = 300;
    EXPECT_EQ(t->ops->repeat(s, 1, t), 0x817FF2C0u);
    s->cei = kLatin1;
    auto m = messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].code, 0x817FF2C0u);
    EXPECT_EQ(m[0].args, std::vector<zrhost::MessageArg>{i(300)});
    EXPECT_EQ(value(t), "<null>");
    // Here the switch itself failed, so the target keeps Latin-1, unlike after a failure in a
    // later step.
    EXPECT_EQ(t->cei, kLatin1);
    expectValid(t);
}

}  // namespace
}  // namespace strtest

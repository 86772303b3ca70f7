// The find package through the real module: the input chooses the
// expression, the subjects, their encodings and kinds, and a run of method
// calls (parse, match with and without offset, the texts and positions of
// the match and of any group number), optionally with one failing pool or engine
// allocation and a transcoding policy. After every call the return value
// agrees with the status, a failure was reported, and every string value is
// valid; at the end of the input nothing is left in any pool.
#include <csetjmp>
#include <cstring>

#include "fuzz_harness.h"

namespace zrfuzz {
namespace {

using Construct = uint32_t (*)(PatscanInstance*);
using ConstructExpr = uint32_t (*)(PatscanInstance*, _HX3String*);
using Parse = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
using Match = int64_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
using MatchAt = int64_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int64_t, const zrhxIndicator*);
using Text = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
using GroupText = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);
using Position = int64_t (*)(PatscanInstance*, uint8_t*);
using GroupPosition = int64_t (*)(PatscanInstance*, uint8_t*, int32_t, const zrhxIndicator*);

// Entry points of the module, resolved once by methods(). Those that can fail write a status byte
// through the second argument. The two constructors have none: runPlan judges them by their return
// value and by whether the instance still lives.
struct Methods {
    Construct construct;
    ConstructExpr constructExpr;
    Parse parse;
    Match match;
    MatchAt matchAt;
    Text getMatch;
    GroupText getGroup;
    Position matchStart, matchEnd, matchLength;
    GroupPosition groupStart, groupEnd, groupLength;
};

Platform& platform() {
    // Made on first use and never deleted, so the session and the loaded library outlive every
    // input and no destructor runs at process exit.
    static Platform* p = new Platform(ZR_PATSCAN_PATH, "patscan");
    return *p;
}

const Methods& methods() {
    // Platform::method aborts when a lookup finds nothing, so after the first call no member is
    // null and callers need not test them. The parameter list picks the overload: the two "match"
    // entries differ only there.
    static const Methods m = [] {
        Platform& p = platform();
        Methods m{};
        m.construct = p.method<Construct>(u"patscan", {});
        m.constructExpr = p.method<ConstructExpr>(u"patscan", {ZRRK_HX3STRING});
        m.parse = p.method<Parse>(u"parse", {ZRRK_HX3STRING});
        m.match = p.method<Match>(u"match", {ZRRK_HX3STRING});
        m.matchAt = p.method<MatchAt>(u"match", {ZRRK_HX3STRING, ZRRK_BIGINT});
        m.getMatch = p.method<Text>(u"getMatch", {ZRRK_HX3STRING});
        m.getGroup = p.method<GroupText>(u"getGroup", {ZRRK_HX3STRING, ZRRK_INTEGER});
        m.matchStart = p.method<Position>(u"getMatchStart", {});
        m.matchEnd = p.method<Position>(u"getMatchEnd", {});
        m.matchLength = p.method<Position>(u"getMatchLength", {});
        m.groupStart = p.method<GroupPosition>(u"getGroupStart", {ZRRK_INTEGER});
        m.groupEnd = p.method<GroupPosition>(u"getGroupEnd", {ZRRK_INTEGER});
        m.groupLength = p.method<GroupPosition>(u"getGroupLength", {ZRRK_INTEGER});
        return m;
    }();
    return m;
}

// Count must stay last and the values must stay contiguous from 0, because takePlan draws a number
// from 0 to Count - 1 and casts it.
enum class Op : uint8_t { Parse, Match, MatchAt, GetMatch, GetGroup, GroupPositions, MatchPositions, Count };

// One call of the run. Fields the operation does not draw from the input keep their defaults, so a
// GetMatch step has number 0.
struct Step {
    Op op = Op::Match;
    StringPlan text;       // expression, subject or result
    int64_t number = 0;    // offset or group
    zrhxIndicator indicator = 0;
    bool reuseResult = false;
};

// Everything the input decides, read in full before the run starts. It lives in runInput's frame,
// so a jump back to the recovery point in runPlan skips no destructor of its strings or steps.
struct Plan {
    uint32_t policy = 0;
    bool otherTask = false;  // runs as a task that does not own the runtime context
    uint32_t failNth = 0;  // 0: no allocation fails
    uint32_t failEngine = 0;  // 0: no engine allocation fails
    bool withoutOwner = false;  // the instance reports through its own operations
    bool noEngine = false;      // zrepcre does not load
    bool withExpression = false;
    StringPlan expression;
    std::vector<Step> steps;
};

// Of the 256 kinds, 240 give a number near the ends of a short text, including 0 and negatives.
// The other sixteen share the extremes: 240 gives INT64_MIN, 241 INT64_MAX, 242 gives 2147483648
// and 243 any 32-bit value.
int64_t takeNumber(FuzzedDataProvider& in) {
    uint8_t kind = in.ConsumeIntegral<uint8_t>();
    if (kind < 240) return in.ConsumeIntegralInRange<int64_t>(-3, 40);
    switch (kind % 4) {
        case 0: return INT64_MIN;
        case 1: return INT64_MAX;
        // Widened before the addition, which would overflow in 32 bits. As an offset it stays
        // 2147483648; as a group number the later cast to int32_t turns it into -2147483648.
        case 2: return int64_t{INT32_MAX} + 1;
        default: return in.ConsumeIntegral<int32_t>();
    }
}

Plan takePlan(FuzzedDataProvider& in) {
    Plan plan;
    // takeSetup uses bit 8 and the top three bits, which leaves 1, 2, 4 and 16 for this program. A
    // setup of 0xC0 gives 6 in the top bits: policy 0 on the other task.
    uint8_t setup = takeSetup(in, plan, 120);
    plan.withExpression = (setup & 4) != 0;
    if (setup & 16) plan.failEngine = in.ConsumeIntegralInRange<uint32_t>(1, 60);
    plan.withoutOwner = (setup & 1) != 0;
    // Only low bits of exactly 2 turn the engine off; 1 and 3 both mean withoutOwner. The two
    // conditions therefore never meet in one plan.
    plan.noEngine = (setup & 3) == 2;
    // Read even when withExpression is false, so that flipping that one bit does not shift the
    // bytes the steps are made from.
    plan.expression = takeString(in, 40);
    // Each step makes at most one string, so with the expression a run needs at most 25 of the 64
    // places in Strings. Raising the limit must keep that margin.
    while (in.remaining_bytes() > 0 && plan.steps.size() < 24) {
        Step step;
        step.op = static_cast<Op>(in.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(Op::Count) - 1));
        uint8_t extra = in.ConsumeIntegral<uint8_t>();
        // Sixteen of the 256 values of extra give -1 instead of the 0 that stands for a present
        // argument.
        step.indicator = (extra & 0xF0) == 0xF0 ? -1 : 0;
        step.reuseResult = (extra & 1) != 0;
        if (step.op == Op::Parse || step.op == Op::Match || step.op == Op::MatchAt || !step.reuseResult)
            step.text = takeString(in, step.op == Op::Parse ? 40 : 64);
        if (step.op == Op::MatchAt || step.op == Op::GetGroup || step.op == Op::GroupPositions)
            step.number = takeNumber(in);
        plan.steps.push_back(std::move(step));
    }
    return plan;
}

// Shared state of one run. It belongs to runInput's frame and is reached by reference, so what was
// stored before a jump is still readable afterwards; locals of runPlan changed after setjmp would
// not be.
struct Run {
    const Plan* plan = nullptr;
    Strings* strings = nullptr;
    PatscanInstance* instance = nullptr;
    // The string last made for a text result, owned by strings. A later step with reuseResult
    // writes into it again, over whatever value it then holds.
    _HX3String* result = nullptr;
    // The UTF-8 subject of the last match made by the encoding-20 variant
    // without conversion; null when the group texts cannot be checked
    // against it.
    const _HX3String* searched = nullptr;
    bool fatal = false;
};

// The byte offset of the character at a 0-based position of UTF-8 text;
// -1 past its end.
int64_t utf8Offset(const uint8_t* text, int64_t bytes, int64_t position) {
    // Starts at -1 so that the first lead byte becomes character 0; continuation bytes (10xxxxxx)
    // are not counted. In the bytes 61 C3 A9 62, position 2 is reached at byte 3.
    int64_t chars = -1;
    for (int64_t i = 0; i < bytes; ++i) {
        if ((text[i] & 0xC0) != 0x80 && ++chars == position) return i;
    }
    // The position just after the last character is valid, since a match may end there: with three
    // characters in four bytes, position 3 gives 4 and position 4 gives -1. Empty text gives 0 for
    // position 0.
    return chars + 1 == position ? bytes : -1;
}

// A group text in a plain UTF-8 result is the subject's text between the
// group's start and end.
void requireTextAtPositions(Run& run, const _HX3String* result, int32_t group, bool whole) {
    const _HX3String* subject = run.searched;
    // Other results may differ from the subject's bytes for good reason: a fixed-length one is
    // padded, a shorter one cut, one in another encoding converted. Only an unbounded,
    // non-adaptive VARCHAR in encoding 20 can be compared byte by byte.
    if (!subject || result->cei != 20 || !(result->flags & HX3STR_VARYING) || (result->flags & HX3STR_ADAPTIVE) ||
        result->maxlen != 0x7FFFFFFF)
        return;
    const Methods& m = methods();
    const zrhxIndicator present = 0;
    uint8_t s1 = 0, s2 = 0;
    int64_t start = whole ? m.matchStart(run.instance, &s1) : m.groupStart(run.instance, &s1, group, &present);
    int64_t end = whole ? m.matchEnd(run.instance, &s2) : m.groupEnd(run.instance, &s2, group, &present);
    require(s1 == kStatusDone && s2 == kStatusDone && start >= 1 && end >= start, "a set group has positions",
            start, end);
    // Positions count characters from one and the end is exclusive, hence both minus one. For the
    // text "aé" in "xaé", start 2 and end 4 become bytes 1 and 4, so the result must be 3 bytes
    // long.
    int64_t from = utf8Offset(subject->s, subject->curlen, start - 1);
    int64_t to = utf8Offset(subject->s, subject->curlen, end - 1);
    trace("  text at bytes", from, to);
    require(from >= 0 && to >= from, "the positions lie in the subject", from, to);
    require(result->curlen == to - from, "the group text is as long as its positions say", result->curlen, to - from);
    require(to == from || std::memcmp(result->s, subject->s + from, static_cast<size_t>(to - from)) == 0,
            "the group text is the subject's text at its positions");
}

// Asks the host's count, not run.instance, because that pointer stays non-null after a failed
// constructor has taken the instance away.
bool alive(Platform& p) { return p.session().instances().liveInstances() > 0; }

// The status byte says done or failed; a failure returns 0 and was reported.
void requireOutcome(Platform& p, uint8_t status, int64_t value, size_t reportsBefore, const char* what) {
    // reportsBefore must be read just before the call. The status has to decide, not the value: 0
    // is also the proper length of an empty group.
    require(status == kStatusDone || status == kStatusFailed, what, status);
    if (status == kStatusFailed) {
        require(value == 0, "a failure returns 0", value);
        require(reportsSoFar(p.session()) > reportsBefore, "a failure is reported", value);
    }
}

void checkStrings(Run& run, Platform& p, const char* what) {
    run.strings->requireAllValid(what);
    // The two expressions belong to the instance and not to run.strings, so they can be read only
    // while it lives.
    if (!alive(p)) return;
    requireValid(p.session(), run.instance->expression20, "expression20");
    requireValid(p.session(), run.instance->expression29, "expression29");
}

// The three positions of one group agree with each other.
void positions(Run& run, Platform& p, int32_t group, zrhxIndicator indicator, bool ofMatch) {
    const Methods& m = methods();
    uint8_t s1 = 0, s2 = 0, s3 = 0;
    size_t before = reportsSoFar(p.session());
    int64_t start = ofMatch ? m.matchStart(run.instance, &s1) : m.groupStart(run.instance, &s1, group, &indicator);
    requireOutcome(p, s1, start, before, "start status");
    // Counted afresh before each call; otherwise a report from the first failure would pass for
    // one from the second.
    before = reportsSoFar(p.session());
    int64_t end = ofMatch ? m.matchEnd(run.instance, &s2) : m.groupEnd(run.instance, &s2, group, &indicator);
    requireOutcome(p, s2, end, before, "end status");
    before = reportsSoFar(p.session());
    int64_t length = ofMatch ? m.matchLength(run.instance, &s3) : m.groupLength(run.instance, &s3, group, &indicator);
    requireOutcome(p, s3, length, before, "length status");
    // An armed allocation failure may hit just one of the three calls, and the 0 it returns cannot
    // be compared with real positions.
    if (s1 != kStatusDone || s2 != kStatusDone || s3 != kStatusDone) return;
    require((start == -1) == (end == -1) && (end == -1) == (length == -1), "unset everywhere or nowhere", start,
            length);
    if (start == -1) return;
    require(start >= 1 && end >= start && length >= 0, "positions count from one", start, end);
    require(end - start == length, "end - start is the length", end - start, length);
}

_HX3String* resultFor(Run& run, const Step& step) {
    // If no result exists yet, the step's text was never drawn and the default plan applies: an
    // empty, non-null VARCHAR in encoding 20.
    if (step.reuseResult && run.result) return run.result;
    _HX3String* r = run.strings->make(step.text);
    if (r) run.result = r;
    return r;
}

void runStep(Run& run, Platform& p, const Step& step) {
    const Methods& m = methods();
    // 0 is neither kStatusDone nor kStatusFailed, so a call that never writes its status fails the
    // check.
    uint8_t status = 0;
    size_t before = reportsSoFar(p.session());
    trace("step", static_cast<long long>(step.op), step.number);
    if (step.op == Op::Parse || step.op == Op::Match || step.op == Op::MatchAt || !step.reuseResult)
        trace("  string", step.text);
    switch (step.op) {
        case Op::Parse: {
            _HX3String* e = run.strings->make(step.text);
            if (!e) return;
            int32_t rc = m.parse(run.instance, &status, e);
            // The instance has a new expression or a failed parse behind it, so later group texts
            // must not be held against the old subject.
            run.searched = nullptr;
            require(status == kStatusDone || status == kStatusFailed, "parse status", status);
            // Parse is checked apart from requireOutcome because it fails with -1, while 0 is one
            // of its good results.
            if (status == kStatusFailed) {
                require(rc == -1, "a failed parse returns -1", rc);
                require(reportsSoFar(p.session()) > before, "a failed parse is reported");
            } else {
                require(rc >= 0, "parse returns a count of groups or 0", rc);
            }
            break;
        }
        case Op::Match:
        case Op::MatchAt: {
            _HX3String* subject = run.strings->make(step.text);
            if (!subject) return;
            int64_t r = step.op == Op::Match ? m.match(run.instance, &status, subject)
                                             : m.matchAt(run.instance, &status, subject, step.number, &step.indicator);
            requireOutcome(p, status, r, before, "match status");
            // Cleared before the status is looked at, so that neither a failure nor a search
            // without a match leaves the earlier subject in place.
            run.searched = nullptr;
            if (status != kStatusDone) break;
            // Raw bytes that are not UTF-8 are excluded because utf8Offset counts characters by
            // lead bytes. The bare pointer stays good across steps, since strings are freed only
            // at tear-down.
            if (r >= 1 && subject->cei == 20 && step.text.wellFormed && run.instance->current == run.instance->regex20)
                run.searched = subject;
            require(r >= 1 || r == -1 || r == -2, "match result", r);
            if (r >= 1 && step.op == Op::MatchAt) require(r >= step.number, "a match starts at the offset", r);
            if (r >= 1) {
                uint8_t s = 0;
                int64_t start = m.matchStart(run.instance, &s);
                require(s == kStatusDone && start == r, "getMatchStart is the match result", start, r);
            }
            break;
        }
        case Op::GetMatch:
        case Op::GetGroup: {
            _HX3String* result = resultFor(run, step);
            if (!result) return;
            // The cast keeps the low 32 bits of the number: INT64_MAX asks for group -1 and
            // INT64_MIN for group 0.
            int32_t rc = step.op == Op::GetMatch
                             ? m.getMatch(run.instance, &status, result)
                             : m.getGroup(run.instance, &status, result, static_cast<int32_t>(step.number),
                                          &step.indicator);
            requireOutcome(p, status, rc, before, "group text status");
            if (status != kStatusDone) break;
            require(rc >= -1, "group text result", rc);
            // Nothing is asked of a string without the nullable flag here; checkStrings still
            // requires it to be valid.
            if (rc == -1 && (result->flags & HX3STR_NULLABLE)) require(result->curlen == -1, "an unset group is null");
            if (rc >= 0) require(result->curlen >= 0, "a group text is there");
            if (rc >= 0) requireTextAtPositions(run, result, static_cast<int32_t>(step.number), step.op == Op::GetMatch);
            break;
        }
        case Op::GroupPositions:
            positions(run, p, static_cast<int32_t>(step.number), step.indicator, false);
            break;
        case Op::MatchPositions:
            positions(run, p, 0, 0, true);
            break;
        case Op::Count:
            break;
    }
    checkStrings(run, p, "after a call");
}

// Runs the plan under the program's recovery point. Nothing here owns
// anything: the strings live in `run`, made before the recovery point.
void runPlan(Run& run, Platform& p) {
    zrhost::Session& s = p.session();
    // Must be set before any call that can end fatally. The second return comes from such an exit,
    // and runInput then goes on to tearDown, which sets a recovery point of its own.
    if (setjmp(s.program().recovery()->jump) != 0) {
        require(!run.plan->otherTask, "the fatal exit only on the task that owns the runtime context");
        run.fatal = true;
        return;
    }
    const Plan& plan = *run.plan;
    const Methods& m = methods();
    s.program().globalBlock()->transcodePolicy = plan.policy;
    s.kernel().actAsOtherTask(plan.otherTask);
    // Armed before the instance is made, so the count covers its creation and constructor as well
    // as the steps.
    if (plan.failNth) s.kernel().failAllocation(plan.failNth);
    // Has to follow failNth: requireValid accepts a string left without a buffer only while this
    // is true.
    failingAllocation() = plan.failNth != 0;
    if (plan.failEngine) zrhost::RegexHost::failEngineAllocation(plan.failEngine);
    s.instances().withoutOwner(plan.withoutOwner);
    s.kernel().failLoad("zrepcre", plan.noEngine);
    run.instance = p.client().createInstance();
    if (!run.instance) {
        require(plan.failNth || plan.failEngine || plan.noEngine, "an instance is made");
        return;
    }
    // Read after createInstance, so that only a report from the constructor itself can account for
    // its failure.
    size_t before = reportsSoFar(s);
    uint32_t rc = 0;
    trace("policy, failing allocation", plan.policy, plan.failNth);
    if (plan.withExpression) {
        trace("construct with", plan.expression);
        _HX3String* e = run.strings->make(plan.expression);
        if (!e) return;
        rc = m.constructExpr(run.instance, e);
    } else {
        rc = m.construct(run.instance);
    }
    if (!alive(p)) {
        require(reportsSoFar(s) > before, "a failed constructor is reported");
        require(rc != 0, "a failed constructor answers a failure status");
        return;
    }
    checkStrings(run, p, "after the constructor");
    for (const Step& step : plan.steps) {
        // Asked before every step, since run.instance must not be used once no instance is live.
        if (!alive(p)) return;
        runStep(run, p, step);
    }
}

// Tears down what the run left.
void tearDown(Run& run, Platform& p) {
    // The instance is destroyed before the strings are freed, after allocation failures have been
    // switched off. The test covers runs whose constructor failed or that never got an instance.
    endInput(p.session(), *run.strings, run.fatal, [&] {
        if (alive(p)) p.client().destroyInstance(run.instance);
    });
}

}  // namespace
}  // namespace zrfuzz

// The modules are loaded before fuzzing starts, so that their coverage counts.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)zrfuzz::methods();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zrfuzz;
    Platform& p = platform();
    (void)methods();
    // The plan is read first and the host's counts are taken after it, so only what runPlan and
    // tearDown do is measured.
    return runInput<Run>(p, data, size, takePlan, runPlan, tearDown);
}

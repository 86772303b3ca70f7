// The replace package through the real module: the input chooses the
// substitution expression, the subjects, their encodings and kinds, and a
// run of parse, apply and apply-times calls, optionally with one failing
// pool or engine allocation and a transcoding policy. After every call the count
// agrees with the status, a failure was reported, the subject is valid and,
// when nothing was to be replaced, unchanged; at the end of the input nothing
// is left in any pool.
#include <csetjmp>
#include <cstring>

#include "fuzz_harness.h"

namespace zrfuzz {
namespace {

using Construct = uint32_t (*)(PatscanInstance*);
using ConstructExpr = uint32_t (*)(PatscanInstance*, _HX3String*);
using Parse = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
using Apply = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
using ApplyTimes = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);

struct Methods {
    Construct construct;
    ConstructExpr constructExpr;
    Parse parse;
    Apply apply;
    ApplyTimes applyTimes;
};

Platform& platform() {
    static Platform* p = new Platform(ZR_PATSUBS_PATH, "patsubs");
    return *p;
}

const Methods& methods() {
    static const Methods m = [] {
        Platform& p = platform();
        Methods m{};
        m.construct = p.method<Construct>(u"patsubs", {});
        m.constructExpr = p.method<ConstructExpr>(u"patsubs", {ZRRK_HX3STRING});
        m.parse = p.method<Parse>(u"parse", {ZRRK_HX3STRING});
        m.apply = p.method<Apply>(u"apply", {ZRRK_HX3STRING});
        m.applyTimes = p.method<ApplyTimes>(u"apply", {ZRRK_HX3STRING, ZRRK_INTEGER});
        return m;
    }();
    return m;
}

enum class Op : uint8_t { Parse, Apply, ApplyTimes, Count };

struct Step {
    Op op = Op::Apply;
    StringPlan text;  // expression or subject
    int32_t times = 0;
    zrhxIndicator indicator = 0;
};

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

int32_t takeTimes(FuzzedDataProvider& in) {
    uint8_t kind = in.ConsumeIntegral<uint8_t>();
    if (kind < 240) return in.ConsumeIntegralInRange<int32_t>(-3, 12);
    switch (kind % 3) {
        case 0: return INT32_MIN;
        case 1: return INT32_MAX;
        default: return in.ConsumeIntegral<int32_t>();
    }
}

Plan takePlan(FuzzedDataProvider& in) {
    Plan plan;
    uint8_t setup = takeSetup(in, plan, 120);
    plan.withExpression = (setup & 4) != 0;
    if (setup & 16) plan.failEngine = in.ConsumeIntegralInRange<uint32_t>(1, 60);
    plan.withoutOwner = (setup & 1) != 0;
    plan.noEngine = (setup & 3) == 2;
    plan.expression = takeString(in, 40);
    while (in.remaining_bytes() > 0 && plan.steps.size() < 16) {
        Step step;
        step.op = static_cast<Op>(in.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(Op::Count) - 1));
        step.text = takeString(in, step.op == Op::Parse ? 40 : 64);
        if (step.op == Op::ApplyTimes) {
            step.indicator = (in.ConsumeIntegral<uint8_t>() & 0xF0) == 0xF0 ? -1 : 0;
            step.times = takeTimes(in);
        }
        plan.steps.push_back(std::move(step));
    }
    return plan;
}

struct Run {
    const Plan* plan = nullptr;
    Strings* strings = nullptr;
    PatscanInstance* instance = nullptr;
    bool fatal = false;
};

bool alive(Platform& p) { return p.session().instances().liveInstances() > 0; }

void checkStrings(Run& run, Platform& p, const char* what) {
    run.strings->requireAllValid(what);
    if (!alive(p)) return;
    requireValid(p.session(), run.instance->expression20, "expression20");
    requireValid(p.session(), run.instance->expression29, "expression29");
}

// The subject's bytes before a call, for the calls that must not change it.
struct Before {
    std::array<uint8_t, 256> bytes;
    int64_t length;
    bool kept;
};

void runStep(Run& run, Platform& p, const Step& step) {
    const Methods& m = methods();
    uint8_t status = 0;
    trace("step", static_cast<long long>(step.op), step.times);
    trace("  string", step.text);
    _HX3String* str = run.strings->make(step.text);
    if (!str) return;
    size_t before = reportsSoFar(p.session());
    if (step.op == Op::Parse) {
        int32_t rc = m.parse(run.instance, &status, str);
        require(status == kStatusDone || status == kStatusFailed, "parse status", status);
        if (status == kStatusFailed) {
            require(rc == -1, "a failed parse returns -1", rc);
            require(reportsSoFar(p.session()) > before, "a failed parse is reported");
        } else {
            require(rc >= 0, "parse returns a count of groups or 0", rc);
        }
        checkStrings(run, p, "after parse");
        return;
    }
    // With nothing to replace, a subject in the common encoding is not
    // touched: it comes back byte for byte.
    Before was{};
    was.kept = str->cei == 20 && (str->flags & HX3STR_VARYING) && str->curlen >= 0 &&
               str->curlen <= static_cast<int64_t>(was.bytes.size());
    was.length = str->curlen;
    if (was.kept && was.length > 0) std::memcpy(was.bytes.data(), str->s, static_cast<size_t>(was.length));
    int32_t r = step.op == Op::Apply ? m.apply(run.instance, &status, str)
                                     : m.applyTimes(run.instance, &status, str, step.times, &step.indicator);
    require(status == kStatusDone || status == kStatusFailed, "apply status", status);
    if (status == kStatusFailed) {
        require(r == 0, "a failed apply returns 0", r);
        require(reportsSoFar(p.session()) > before, "a failed apply is reported");
        // The engine writes a subject only once it has succeeded: a failure
        // loses nothing of it.
        if (was.kept) {
            require(str->curlen == was.length, "a failed apply keeps the length", str->curlen, was.length);
            require(was.length <= 0 || std::memcmp(was.bytes.data(), str->s, static_cast<size_t>(was.length)) == 0,
                    "a failed apply keeps the text");
        }
    } else {
        require(r >= 0, "apply returns a count", r);
        if (step.op == Op::ApplyTimes && step.times > 0) require(r <= step.times, "at most times replacements", r);
        // At each character at most an empty match and one that is not, and
        // an empty one past the last character.
        if (was.kept && step.text.wellFormed) {
            int64_t chars = 0;
            for (int64_t i = 0; i < was.length; ++i) chars += (was.bytes[static_cast<size_t>(i)] & 0xC0) != 0x80;
            require(r <= 2 * chars + 1, "at most two replacements a character", r, chars);
        }
        if (r == 0 && was.kept) {
            require(str->curlen == was.length, "nothing replaced keeps the length", str->curlen, was.length);
            require(was.length <= 0 || std::memcmp(was.bytes.data(), str->s, static_cast<size_t>(was.length)) == 0,
                    "nothing replaced keeps the text");
        }
    }
    checkStrings(run, p, "after apply");
}

void runPlan(Run& run, Platform& p) {
    zrhost::Session& s = p.session();
    if (setjmp(s.program().recovery()->jump) != 0) {
        require(!run.plan->otherTask, "the fatal exit only on the task that owns the runtime context");
        run.fatal = true;
        return;
    }
    const Plan& plan = *run.plan;
    const Methods& m = methods();
    s.program().globalBlock()->transcodePolicy = plan.policy;
    s.kernel().actAsOtherTask(plan.otherTask);
    trace("policy, failing allocation", plan.policy, plan.failNth);
    if (plan.failNth) s.kernel().failAllocation(plan.failNth);
    failingAllocation() = plan.failNth != 0;
    if (plan.failEngine) zrhost::RegexHost::failEngineAllocation(plan.failEngine);
    s.instances().withoutOwner(plan.withoutOwner);
    s.kernel().failLoad("zrepcre", plan.noEngine);
    run.instance = p.client().createInstance();
    if (!run.instance) {
        require(plan.failNth || plan.failEngine || plan.noEngine, "an instance is made");
        return;
    }
    size_t before = reportsSoFar(s);
    uint32_t rc = 0;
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
        if (!alive(p)) return;
        runStep(run, p, step);
    }
}

void tearDown(Run& run, Platform& p) {
    endInput(p.session(), *run.strings, run.fatal, [&] {
        if (alive(p)) p.client().destroyInstance(run.instance);
    });
}

}  // namespace
}  // namespace zrfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)zrfuzz::methods();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zrfuzz;
    Platform& p = platform();
    return runInput<Run>(p, data, size, takePlan, runPlan, tearDown);
}

// The assignment and transcoding entries of string values (operation table
// slots 4, 5, 6, 18, 19, 30 and 31) between any two encodings of the
// stand-in table, into VARCHAR and CHAR targets, adaptive or not, of any
// small declared length, under any transcoding policy and optionally with
// one failing pool allocation. After every call every string is valid
// (slot 0); a failed call leaves its target missing, a refused one leaves it
// as it was, and a plain copy keeps the bytes; at the end of the input
// nothing is left in any pool.
#include <csetjmp>
#include <cstring>

#include "fuzz_harness.h"
#include "hx3/descriptor.h"

namespace zrfuzz {
namespace {

constexpr uint32_t kRefused = 0x803FC003;  // transcode onto itself, or into a fixed encoding

enum class Op : uint8_t { CStr, CStrCei, NStr, Assign, Transcode, Bytes, Wide, Count };

struct Step {
    Op op = Op::Bytes;
    uint8_t target = 0;
    uint8_t source = 0;     // Assign, Transcode
    int32_t cei = 20;       // of the bytes, the named index, or the descriptor's outcei
    bool null = false;
    bool varyingDescriptor = true;
    std::string bytes;      // in cei
    std::u16string wide;    // NStr, Wide
};

struct Plan {
    uint32_t policy = 0;
    bool otherTask = false;  // runs as a task that does not own the runtime context
    uint32_t failNth = 0;
    std::vector<StringPlan> strings;
    std::vector<Step> steps;
};

// An encoding index: mostly one of the table's, sometimes one beside it.
int32_t takeIndex(FuzzedDataProvider& in) {
    uint8_t kind = in.ConsumeIntegral<uint8_t>();
    if (kind < 248) return pickEncoding(in);
    constexpr int32_t kOdd[] = {0, 1, 264, 265, -1, 21, 25, 500};
    return kOdd[kind % 8];
}

Plan takePlan(FuzzedDataProvider& in) {
    Plan plan;
    takeSetup(in, plan, 60);
    size_t count = in.ConsumeIntegralInRange<size_t>(1, 4);
    for (size_t i = 0; i < count; ++i) plan.strings.push_back(takeString(in, 24, false));
    while (in.remaining_bytes() > 0 && plan.steps.size() < 24) {
        Step step;
        step.op = static_cast<Op>(in.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(Op::Count) - 1));
        step.target = in.ConsumeIntegral<uint8_t>() % count;
        uint8_t flags = in.ConsumeIntegral<uint8_t>();
        step.null = (flags & 0x0F) == 0x0F;
        step.varyingDescriptor = (flags & 0x10) == 0;
        std::string raw = takeBytes(in, 32);
        switch (step.op) {
            case Op::Assign:
                step.source = in.ConsumeIntegral<uint8_t>() % count;
                break;
            case Op::Transcode:
                step.source = in.ConsumeIntegral<uint8_t>() % count;
                step.cei = takeIndex(in);
                break;
            case Op::NStr:
                step.cei = (flags & 0x20) ? pickEncoding(in) : 25;
                step.wide = zrhost::decode(20, raw.data(), raw.size());
                break;
            case Op::Wide:
                step.wide = zrhost::decode(20, raw.data(), raw.size());
                break;
            case Op::CStrCei:
                step.cei = (flags & 0x20) ? takeIndex(in) : 0;
                step.bytes = zrhost::encode(step.cei > 0 ? step.cei : 20, zrhost::decode(20, raw.data(), raw.size()));
                break;
            case Op::CStr:
            case Op::Bytes:
                step.cei = pickEncoding(in);
                step.bytes = zrhost::encode(step.cei, zrhost::decode(20, raw.data(), raw.size()));
                break;
            case Op::Count:
                break;
        }
        plan.steps.push_back(std::move(step));
    }
    return plan;
}

using Run = StringsRun<Plan>;

template <typename D>
D descriptor(Platform& p, const Step& step, void* data, int64_t units) {
    D d{};
    d.curlen = step.null ? -1 : units;
    d.maxlen = units;
    d.alloclen = units;
    d.pool = step.varyingDescriptor ? p.session().stringPool() : nullptr;
    d.zrhx = p.session().program().globalBlock();
    d.gcb = p.session().program().root();
    if constexpr (std::is_same_v<D, ZRHXC_STRING>) {
        d.s = static_cast<char16_t*>(data);
        d.outcei = static_cast<uint32_t>(step.cei);
    } else {
        d.s = static_cast<uint8_t*>(data);
        d.cei = static_cast<uint32_t>(step.cei);
    }
    return d;
}

// Null when it may be, else blanks only (slot 0 checks their count).
bool missing(const _HX3String* str) {
    if (str->flags & HX3STR_NULLABLE) return str->curlen == -1;
    if (str->curlen < 0) return failingAllocation() && !str->s;  // no buffer for the blanks
    bool ok = false;
    // A declared length of an odd number of bytes ends in half a unit.
    auto n = static_cast<size_t>(str->curlen);
    if (str->cei >= 24 && str->cei <= 27) n -= n % (str->cei <= 25 ? 2 : 4);
    std::u16string text = zrhost::decode(str->cei, str->s, n, &ok);
    return ok && text.find_first_not_of(u' ') == std::u16string::npos;
}

// A plain copy: the same encoding on both sides, a target that neither
// adapts nor pads nor cuts.
bool plainCopy(const _HX3String* target, int32_t cei) {
    return target->cei == cei && (target->flags & HX3STR_VARYING) && !(target->flags & HX3STR_ADAPTIVE) &&
           target->maxlen == 0x7FFFFFFF;
}

void runStep(Run& run, Platform& p, const Step& step) {
    _HX3String* target = run.strings->at(step.target);
    _HX3String* source = run.strings->at(step.source);
    auto* bytes = const_cast<char*>(step.bytes.data());
    auto* wide = const_cast<char16_t*>(step.wide.data());
    const auto byteCount = static_cast<int64_t>(step.bytes.size());
    const auto unitCount = static_cast<int64_t>(step.wide.size());
    trace("step", static_cast<long long>(step.op), step.cei);
    trace("  target, source", step.target, step.source);
    const Value before = Value::of(target);
    const bool adaptive = (target->flags & HX3STR_ADAPTIVE) != 0;
    const int32_t targetCei = target->cei;
    const Value sourceBefore = Value::of(source);
    uint32_t status = 0;
    switch (step.op) {
        case Op::CStr: {
            ZRHXC_CHARSTRING d = descriptor<ZRHXC_CHARSTRING>(p, step, bytes, byteCount);
            status = target->ops->assignCStr(&d, target);
            break;
        }
        case Op::CStrCei: {
            ZRHXC_CHARSTRING d = descriptor<ZRHXC_CHARSTRING>(p, step, bytes, byteCount);
            d.cei = 20;
            status = target->ops->assignCStrCei(&d, step.cei, target);
            break;
        }
        case Op::NStr: {
            ZRHXC_STRING d = descriptor<ZRHXC_STRING>(p, step, wide, unitCount);
            status = target->ops->assignNStr(&d, target);
            break;
        }
        case Op::Assign:
            status = target->ops->assign(source, target);
            break;
        case Op::Transcode:
            status = target->ops->transcode(source, step.cei, target);
            break;
        case Op::Bytes:
            status = target->ops->assignBytes(bytes, step.null ? -1 : byteCount, step.cei, target);
            break;
        case Op::Wide:
            status = target->ops->assignWide(wide, step.null ? -1 : unitCount, target);
            break;
        case Op::Count:
            break;
    }
    trace("  status", status);
    if (tracing()) dump("  target", target);
    // The bytes of the named-encoding entry go into a target that is not
    // adaptive as they are, as text of the target's own encoding, which they
    // need not be; what is copied from such a string is no text either.
    bool text = true;
    if (step.op == Op::CStrCei && !adaptive && targetCei != (step.cei > 0 ? step.cei : 20)) text = false;
    if (step.op == Op::Assign || step.op == Op::Transcode) text = run.strings->checked(step.source);
    if (status == 0) {
        if (step.target != step.source || step.op != Op::Assign) run.strings->setChecked(step.target, text);
    } else if (!(step.op == Op::Transcode && status == kRefused)) {
        run.strings->setChecked(step.target, true);  // missing
    }
    run.strings->requireAllValid("after an assignment");
    if (source != target) require(sourceBefore.same(source), "the source is not changed");
    if (status == kRefused && (step.op == Op::Transcode)) {
        require(before.same(target), "a refused transcoding keeps the target");
    } else if (status != 0) {
        require(missing(target), "a failed assignment leaves the target missing", static_cast<long long>(status));
    }
    if (status != 0) return;
    if (step.op == Op::Bytes && !step.null && plainCopy(target, step.cei))
        require(Value::of(target).sameBytes(bytes, byteCount), "a plain copy keeps the bytes");
    if (step.op == Op::Assign && source != target && sourceBefore.length >= 0 && plainCopy(target, sourceBefore.cei))
        require(Value::of(target).sameBytes(sourceBefore.bytes.data(), sourceBefore.length),
                "a plain assignment keeps the bytes");
    if (step.null && (step.op == Op::Bytes || step.op == Op::Wide || step.op == Op::CStr || step.op == Op::NStr))
        require(missing(target), "a null source makes the target missing");
}

void runPlan(Run& run, Platform& p) {
    zrhost::Session& s = p.session();
    if (setjmp(s.program().recovery()->jump) != 0) {
        require(!run.plan->otherTask, "the fatal exit only on the task that owns the runtime context");
        run.fatal = true;
        return;
    }
    const Plan& plan = *run.plan;
    startStrings(s, plan, *run.strings);
    for (const Step& step : plan.steps) runStep(run, p, step);
}

}  // namespace
}  // namespace zrfuzz

ZRFUZZ_STRINGS_PROGRAM(zrfuzz::Run, zrfuzz::takePlan, zrfuzz::runPlan)

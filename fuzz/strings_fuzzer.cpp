// The operations of a string value's table on values in any encoding of the
// stand-in table: valid values for every slot, and, for the operations that
// must cope with what generated code leaves behind (validation, normalising,
// truncation, padding, setting missing), also records whose curlen, maxlen,
// alloclen and flags disagree. Under any transcoding policy, optionally with
// one failing pool allocation and on a task that does not own the runtime
// context. After every call that succeeded every string value holds
// (slot 0); a call that only reads leaves its operands as they were; nothing
// is read or written past a buffer (the sanitizers), and at the end of the
// input nothing is left in any pool.
#include <array>
#include <csetjmp>
#include <cstring>

#include "fuzz_harness.h"
#include "hx3/values.h"

namespace zrfuzz {
namespace {

Platform& platform() {
    // The operations are the runtime's; a package library is loaded only
    // because the platform comes with one.
    static Platform* p = new Platform(ZR_PATSCAN_PATH, "patscan");
    return *p;
}

enum class Op : uint8_t {
    Validate, ChangeCei, SetMissing, AssignDouble, AssignInt64, AssignDate, ToDouble, ToInt64, Assign, Transcode,
    Cat, CatStrip, Repeat, Reserve, BlankPad, Truncate, MaxBytesPerChar, Normalize, ByteEstimate, AssignBytes,
    AssignWide, ToBytes, ToWide, NumChars, TrimLen, TrimNumChars, SubStr, ReplaceSubStr, Compare, Like, Equal,
    Strip, Justify, JustifyInPlace, Lower, Upper, Reverse, StreamBegin, StreamAppend, StreamEnd, Leftover, Count
};

// The operations a record whose fields disagree is handed to.
enum class Leftover : uint8_t { Validate, Normalize, Truncate, BlankPad, SetMissing, Count };

struct Step {
    Op op = Op::Validate;
    uint8_t target = 0;
    uint8_t a = 0;  // operands
    uint8_t b = 0;
    uint8_t n1 = 0;  // numbers: positions, lengths, counts, modes, lengths to set
    uint8_t n2 = 0;
    uint8_t flags = 0;
    int32_t cei = 20;
    std::string bytes;  // the input read as UTF-8, written in cei
    std::u16string wide;
};

struct Plan {
    uint32_t policy = 0;
    bool otherTask = false;
    uint32_t failNth = 0;
    std::vector<StringPlan> strings;
    std::vector<Step> steps;
};

Plan takePlan(FuzzedDataProvider& in) {
    Plan plan;
    takeSetup(in, plan, 60);
    size_t count = in.ConsumeIntegralInRange<size_t>(1, 4);
    for (size_t i = 0; i < count; ++i) {
        StringPlan p = takeString(in, 24, false);
        // Raw bytes that are no UTF-8 are taken as the text they decode to.
        if (!p.wellFormed) {
            p.bytes = zrhost::encode(20, zrhost::decode(20, p.bytes.data(), p.bytes.size()));
            p.wellFormed = true;
        }
        plan.strings.push_back(std::move(p));
    }
    while (in.remaining_bytes() > 0 && plan.steps.size() < 32) {
        Step step;
        step.op = static_cast<Op>(in.ConsumeIntegralInRange<uint8_t>(0, static_cast<uint8_t>(Op::Count) - 1));
        step.target = in.ConsumeIntegral<uint8_t>() % count;
        step.a = in.ConsumeIntegral<uint8_t>() % count;
        step.b = in.ConsumeIntegral<uint8_t>() % count;
        step.n1 = in.ConsumeIntegral<uint8_t>();
        step.n2 = in.ConsumeIntegral<uint8_t>();
        step.flags = in.ConsumeIntegral<uint8_t>();
        step.cei = pickEncoding(in);
        std::string raw = takeBytes(in, 24);
        step.wide = zrhost::decode(20, raw.data(), raw.size());
        step.bytes = zrhost::encode(step.cei, step.wide);
        plan.steps.push_back(std::move(step));
    }
    return plan;
}

// The caller's record of a stream.
struct StreamState {
    std::array<uint8_t, 64> bytes{};
};

struct Run {
    const Plan* plan = nullptr;
    Strings* strings = nullptr;
    bool fatal = false;
    std::array<bool, Strings::kMax> usable{};  // false: left broken by a failure; used no more
    std::array<StreamState, Strings::kMax> streams{};
};

bool streaming(const _HX3String* str) { return (str->flags & HX3STR_STREAMING) != 0; }

// Slot 0 of every string that is in use and not building a stream (an open
// stream holds what was appended so far, settled only by its end).
void requireHolds(Run& run, Platform& p, const char* what) {
    for (size_t i = 0; i < run.strings->size(); ++i) {
        _HX3String* str = run.strings->at(i);
        if (run.usable[i] && !streaming(str)) requireValid(p.session(), str, what);
    }
}

// A position or length: mostly small, sometimes negative or beyond 32 bits.
int64_t number(uint8_t n) {
    if (n < 240) return n % 48;
    constexpr int64_t kOdd[] = {-1, -2, 0, INT32_MAX, int64_t{INT32_MAX} + 1, int64_t{1} << 33, int64_t{1} << 40,
                                INT64_MAX / 2};
    return kOdd[n % 8];
}

// Padding fills the declared length: only for values of a small one.
constexpr int64_t kLongestPadded = 4096;

// Bytes of one unit of the encoding's 'a', which every encoding of the
// table holds.
std::string unitOf(int32_t cei) { return zrhost::encode(cei, u"a"); }

// Makes the record's fields disagree as generated code may leave them: the
// buffer past the value holds more text (units of 'a', so that every cut
// at a unit lies between characters), curlen says anything (below zero,
// past the buffer, past the declared length), alloclen says less than the
// buffer holds, maxlen says more or less, the kind and the cached facts
// change. Nothing claims more buffer than there is.
void mangle(_HX3String* str, const Step& step) {
    const std::string unit = unitOf(str->cei);
    const auto w = static_cast<int64_t>(unit.size() > 0 ? unit.size() : 1);
    const int64_t from = str->curlen > 0 ? str->curlen : 0;
    if (str->s) {
        for (int64_t at = from; at + w <= str->alloclen; at += w) std::memcpy(str->s + at, unit.data(), unit.size());
    }
    const uint8_t f = step.flags;
    if (f & 0x01) {
        // Less buffer than there is, never cutting into the value.
        int64_t alloc = from + (str->alloclen - from) * (step.n2 % 5) / 4;
        alloc -= alloc % w;
        if (alloc >= from && alloc <= str->alloclen) str->alloclen = alloc;
    }
    if (f & 0x02) {
        // Another declared length, never below the value; whole units, and
        // for an adaptive string whole units of any encoding it may take.
        int64_t maxlen = from + (step.n2 >> 3) % 24 * w;
        const int64_t whole = (str->flags & HX3STR_ADAPTIVE) ? 4 : w;
        maxlen += (whole - maxlen % whole) % whole;
        str->maxlen = maxlen;
    }
    // A value of the largest declared length stays a VARCHAR: as a CHAR it
    // would take all of it at once.
    if ((f & 0x04) && str->maxlen <= kLongestPadded) str->flags ^= HX3STR_VARYING;
    if (f & 0x08) str->flags ^= HX3STR_ANSI;
    if (f & 0x10) {
        str->flags ^= (static_cast<uint32_t>(step.n2) << 9) & HX3STR_CACHED_FACTS;
        str->charCount = step.n2 % 13;
    }
    const int64_t k = (step.n1 & 0x3F) * w;
    switch (step.n1 >> 6) {
        case 0: {
            constexpr int64_t kOdd[] = {-4, -2, -1, 0};
            str->curlen = kOdd[step.n1 % 4];
            break;
        }
        case 1: str->curlen = from + k; break;
        case 2: str->curlen = (str->alloclen > from ? str->alloclen - str->alloclen % w : from) + k; break;
        default: str->curlen = (str->maxlen > from ? str->maxlen - str->maxlen % w : from) + k; break;
    }
}

uint32_t leftover(_HX3String* str, Leftover which) {
    if (which == Leftover::BlankPad && str->maxlen > kLongestPadded) which = Leftover::Truncate;
    switch (which) {
        case Leftover::Validate: return str->ops->validate(str) == 1 ? 0 : 1;
        case Leftover::Normalize: return str->ops->normalizeLength(str);
        case Leftover::Truncate: return str->ops->truncate(str);
        case Leftover::BlankPad: return str->ops->blankPad(str);
        case Leftover::SetMissing: return str->ops->setMissing(str);
        case Leftover::Count: break;
    }
    return 0;
}

// A record made to disagree, handed to one or two of the operations that
// cope with it. One that succeeded leaves a value that holds; validation
// answers as it finds, and leaves the record as it was, so it is set
// missing afterwards.
void runLeftover(Run& run, Platform& p, const Step& step) {
    _HX3String* str = run.strings->at(step.target);
    mangle(str, step);
    if (tracing()) dump("  mangled", str);
    const auto first = static_cast<Leftover>((step.flags >> 5) % static_cast<uint8_t>(Leftover::Count));
    const auto second = static_cast<Leftover>(step.n2 % static_cast<uint8_t>(Leftover::Count));
    bool holds = false;
    for (Leftover which : {first, second}) {
        const size_t before = p.session().program().log().messages().size();
        const uint32_t status = leftover(str, which);
        trace("  leftover, status", static_cast<long long>(which), status);
        if (which == Leftover::Validate) {
            if (holds) require(status == 0, "a value that holds validates");
            if (holds) require(p.session().program().log().messages().size() == before, "and reports nothing");
            continue;
        }
        if (status != 0) {
            holds = false;
            continue;
        }
        holds = true;
        if (tracing()) dump("  after", str);
        requireValid(p.session(), str, "after an operation that copes with a record");
    }
    if (!holds) {
        if (str->ops->setMissing(str) != 0 || str->ops->validate(str) != 1) run.usable[step.target] = false;
        p.session().program().log().clear();
    }
}

bool isReadOnly(Op op) {
    switch (op) {
        case Op::Validate: case Op::ToDouble: case Op::ToInt64: case Op::MaxBytesPerChar: case Op::ByteEstimate:
        case Op::ToBytes: case Op::ToWide: case Op::TrimLen: case Op::TrimNumChars: case Op::NumChars:
        case Op::Compare: case Op::Like: case Op::Equal:
            return true;
        default:
            return false;
    }
}

// The strings an operation reads (besides a target it only writes).
bool readsTarget(Op op) {
    switch (op) {
        case Op::ChangeCei: case Op::SetMissing: case Op::AssignDouble: case Op::AssignInt64: case Op::AssignDate:
        case Op::Reserve: case Op::BlankPad: case Op::Truncate: case Op::Normalize: case Op::AssignBytes:
        case Op::AssignWide: case Op::StreamBegin: case Op::StreamAppend: case Op::StreamEnd: case Op::Leftover:
            return false;
        default:
            return true;
    }
}

bool readsA(Op op) {
    switch (op) {
        case Op::Assign: case Op::Transcode: case Op::Cat: case Op::CatStrip: case Op::Repeat: case Op::SubStr:
        case Op::ReplaceSubStr: case Op::Compare: case Op::Like: case Op::Equal: case Op::Strip: case Op::Justify:
        case Op::Lower: case Op::Upper: case Op::Reverse:
            return true;
        default:
            return false;
    }
}

bool readsB(Op op) { return op == Op::Cat || op == Op::CatStrip || op == Op::Like; }

uint32_t call(Run& run, const Step& step, _HX3String* t, _HX3String* a, _HX3String* b) {
    const auto byteCount = static_cast<int64_t>(step.bytes.size());
    const auto unitCount = static_cast<int64_t>(step.wide.size());
    const bool null = (step.flags & 0x0F) == 0x0F;
    const zrhxIndicator indicator = null ? -1 : 0;
    const int64_t n1 = number(step.n1);
    const int64_t n2 = number(step.n2);
    switch (step.op) {
        case Op::Validate: return t->ops->validate(t) == 1 ? 0 : 1;
        case Op::ChangeCei: return t->ops->changeCei(t, step.cei);
        case Op::SetMissing: return t->ops->setMissing(t);
        case Op::AssignDouble: {
            constexpr double kValues[] = {0.0, -1.5, 1e300, 123456.789, -0.0, 1e-300, 42.0, 3.0e15};
            return t->ops->assignDouble(kValues[step.n1 % 8] * (step.n2 + 1), indicator, t);
        }
        case Op::AssignInt64:
            return t->ops->assignInt64((static_cast<int64_t>(step.n1) << (step.n2 % 56)) - step.n2, indicator, t);
        case Op::AssignDate: {
            tagZRRK_DATE_STRUCT date{};
            date.year = static_cast<int16_t>(1 + step.n1 * 39);
            date.month = static_cast<uint16_t>(1 + step.n2 % 12);
            date.day = static_cast<uint16_t>(1 + step.flags % 28);
            return t->ops->assignDate(&date, indicator, t);
        }
        case Op::ToDouble: {
            double value = 0;
            zrhxIndicator out = 0;
            return t->ops->toDouble(t, &value, &out);
        }
        case Op::ToInt64: {
            int64_t value = 0;
            zrhxIndicator out = 0;
            return t->ops->toInt64(t, &value, &out);
        }
        case Op::Assign: return t->ops->assign(a, t);
        case Op::Transcode: return t->ops->transcode(a, step.cei, t);
        case Op::Cat: return t->ops->cat(a, b, t);
        case Op::CatStrip: return t->ops->catStrip(a, b, t);
        case Op::Repeat: return t->ops->repeat(a, step.n1 % 9, t);
        case Op::Reserve: return t->ops->reserve(t, step.n1, (step.flags & 0x10) ? 0x40000000u : 0u);
        case Op::BlankPad: return t->maxlen <= kLongestPadded ? t->ops->blankPad(t) : 0;
        case Op::Truncate: return t->ops->truncate(t);
        case Op::MaxBytesPerChar: return t->ops->maxBytesPerChar(t) > 0 ? 0 : 1;
        case Op::Normalize: return t->ops->normalizeLength(t);
        case Op::ByteEstimate: {
            int64_t bytes = 0;
            return t->ops->byteEstimate(t, step.cei, &bytes);
        }
        case Op::AssignBytes: return t->ops->assignBytes(step.bytes.data(), null ? -1 : byteCount, step.cei, t);
        case Op::AssignWide: return t->ops->assignWide(step.wide.data(), null ? -1 : unitCount, t);
        case Op::ToBytes: {
            std::array<uint8_t, 256> out{};
            int64_t written = 0;
            const int64_t capacity = step.n1 % 2 ? static_cast<int64_t>(out.size()) : step.n2 % 24;
            uint32_t status = t->ops->toBytes(t, out.data(), capacity, static_cast<uint32_t>(step.cei), &written);
            require(written >= 0 && written <= capacity, "a read-out stays within its buffer", written, capacity);
            return status;
        }
        case Op::ToWide: {
            std::array<char16_t, 128> out{};
            uint64_t written = 0;
            const uint64_t capacity = step.n1 % 2 ? out.size() : step.n2 % 24;
            uint32_t status = t->ops->toWide(t, out.data(), capacity, &written);
            require(written <= capacity, "a read-out stays within its buffer", static_cast<long long>(written));
            return status;
        }
        case Op::NumChars: {
            uint64_t count = 0;
            return t->ops->numChars(t, &count);
        }
        case Op::TrimLen: {
            uint64_t bytes = 0;
            uint32_t status = t->ops->trimLen(t, &bytes);
            require(static_cast<int64_t>(bytes) <= (t->curlen > 0 ? t->curlen : 0), "the trimmed length is within");
            return status;
        }
        case Op::TrimNumChars: {
            uint64_t count = 0;
            return t->ops->trimNumChars(t, &count);
        }
        case Op::SubStr: return t->ops->subStr(a, n1, n2, t);
        case Op::ReplaceSubStr:
            // A run far into a target of a large declared length is filled
            // with blanks up to it: fair, but not in a fuzz run's time.
            if (t->maxlen > kLongestPadded) return t->ops->replaceSubStr(a, step.n1 % 48, step.n2 % 48, t);
            return t->ops->replaceSubStr(a, n1, n2, t);
        case Op::Compare: {
            int64_t out = 0;
            return t->ops->compare(t, a, &out, step.flags & 1);
        }
        case Op::Like: {
            uint8_t match = 0;
            return t->ops->like(t, a, (step.flags & 0x10) ? b : nullptr, &match);
        }
        case Op::Equal: {
            uint8_t out = 0;
            return t->ops->equal(t, a, &out);
        }
        case Op::Strip: return t->ops->strip(a, t, step.n1 % 8);
        case Op::Justify: return t->ops->justify(a, t, step.n1 % 4);
        case Op::JustifyInPlace: return t->ops->justifyInPlace(t, step.n1 % 4);
        case Op::Lower: return t->ops->lower(a, t);
        case Op::Upper: return t->ops->upper(a, t);
        case Op::Reverse: return t->ops->reverse(a, t);
        case Op::StreamBegin:
            run.streams[step.target] = StreamState{};
            return t->ops->streamBegin(t);
        case Op::StreamAppend: {
            int64_t consumed = 0;
            return t->ops->streamAppend(step.bytes.data(), byteCount, step.cei, t, &consumed,
                                        run.streams[step.target].bytes.data());
        }
        case Op::StreamEnd: return t->ops->streamEnd(t);
        case Op::Leftover: case Op::Count: break;
    }
    return 0;
}

// Out of memory returned as a status leaves a string without the buffer
// for its blanks, null whatever its kind: no value to hand on.
void retireBroken(Run& run) {
    for (size_t i = 0; i < run.strings->size(); ++i) {
        const _HX3String* str = run.strings->at(i);
        if (!(str->flags & HX3STR_NULLABLE) && str->curlen == -1 && !streaming(str)) run.usable[i] = false;
    }
}

void runStep(Run& run, Platform& p, const Step& step) {
    retireBroken(run);
    trace("step", static_cast<long long>(step.op), step.cei);
    trace("  target, operands", step.target, step.a * 10 + step.b);
    if (!run.usable[step.target] || !run.usable[step.a] || !run.usable[step.b]) return;
    _HX3String* t = run.strings->at(step.target);
    _HX3String* a = run.strings->at(step.a);
    _HX3String* b = run.strings->at(step.b);
    // A value whose stream is open is appended to, ended, written or read;
    // only a read leaves the stream open.
    if (!isReadOnly(step.op) && ((readsTarget(step.op) && streaming(t)) || (readsA(step.op) && streaming(a)) ||
                                 (readsB(step.op) && streaming(b))))
        return;
    if (step.op == Op::Leftover) {
        runLeftover(run, p, step);
        requireHolds(run, p, "after a record that disagreed");
        return;
    }
    if (step.op == Op::Validate) {
        if (!streaming(t)) requireValid(p.session(), t, "a value in use");
        return;
    }
    // A join or repeat into one of its own operands works on a copy of the
    // target set aside; a fatal exit in the middle of it leaves that copy
    // behind (a known fault of those operations), so such calls are made
    // only where the fatal exit is a returned status.
    const bool aliased = (step.op == Op::Cat || step.op == Op::CatStrip) ? (a == t || b == t)
                         : step.op == Op::Repeat                         ? a == t
                                                                         : false;
    if (aliased && !run.plan->otherTask) return;
    // Joins and repeats of joins grow without bound: values stay small.
    const int64_t la = a->curlen > 0 ? a->curlen : 0;
    const int64_t lb = b->curlen > 0 ? b->curlen : 0;
    if ((step.op == Op::Cat || step.op == Op::CatStrip) && la + lb > kLongestPadded) return;
    if (step.op == Op::Repeat && la * (step.n1 % 9) > kLongestPadded) return;
    const Value before[3] = {Value::of(t), Value::of(a), Value::of(b)};
    const uint32_t status = call(run, step, t, a, b);
    trace("  status", status);
    if (tracing()) dump("  target", t);
    if (isReadOnly(step.op)) {
        require(before[0].same(t), "a read leaves the value as it was");
        require(before[1].same(a) && before[2].same(b), "a read leaves its operands as they were");
    }
    if (status == 0) {
        requireHolds(run, p, "after an operation that succeeded");
        return;
    }
    // A failure may leave its target broken (a failed pad leaves no length):
    // such a target is used no more.
    if (!streaming(t)) {
        if (t->ops->validate(t) != 1) {
            run.usable[step.target] = false;
            p.session().program().log().clear();
        }
    }
    requireHolds(run, p, "after an operation that failed");
}

void runPlan(Run& run, Platform& p) {
    zrhost::Session& s = p.session();
    run.usable.fill(true);
    if (setjmp(s.program().recovery()->jump) != 0) {
        require(!run.plan->otherTask, "the fatal exit only on the task that owns the runtime context");
        run.fatal = true;
        return;
    }
    const Plan& plan = *run.plan;
    startStrings(s, plan, *run.strings);
    trace("blocks before the steps", static_cast<long long>(s.kernel().liveBlocks()));
    for (const Step& step : plan.steps) runStep(run, p, step);
    trace("blocks after the steps", static_cast<long long>(s.kernel().liveBlocks()));
}

void tearDown(Run& run, Platform& p) {
    // An open stream is no value yet: its end settles it before the checks.
    if (!run.fatal) {
        if (setjmp(p.session().program().recovery()->jump) != 0) broken("a fatal exit while ending a stream");
        for (size_t i = 0; i < run.strings->size(); ++i) {
            _HX3String* str = run.strings->at(i);
            if (!run.usable[i]) run.strings->setChecked(i, false);
            if (streaming(str)) {
                p.session().kernel().failAllocation(0);
                if (str->ops->streamEnd(str) != 0) run.strings->setChecked(i, false);
            }
        }
    }
    if (tracing())
        for (size_t i = 0; i < run.strings->size(); ++i) dump("  at the end", run.strings->at(i));
    endInput(p.session(), *run.strings, run.fatal, [] {});
    trace("blocks after the tear-down", static_cast<long long>(p.session().kernel().liveBlocks()));
}

}  // namespace
}  // namespace zrfuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    (void)zrfuzz::platform();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zrfuzz;
    Platform& p = platform();
    return runInput<Run>(p, data, size, takePlan, runPlan, tearDown);
}

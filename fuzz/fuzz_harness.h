// What every fuzz program shares: one stand-in platform per process, string
// values made from the input and freed at its end, and the checks that hold
// after every call and at the end of every input. A failed check prints what
// failed and aborts, so libFuzzer keeps the input.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hx3/package.h"
#include "hx3/string.h"
#include "nls/conversion.h"
#include "regex/regex_host.h"
#include "session/package_client.h"
#include "session/session.h"
#include "strings/string_context.h"

namespace zrfuzz {

// Every encoding of the stand-in table.
inline constexpr std::array<int32_t, 26> kEncodings = {20, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                                       36, 37, 38, 39, 40, 77, 78, 79, 120, 121, 122, 123, 124};
inline constexpr uint8_t kStatusDone = 4;
inline constexpr uint8_t kStatusFailed = 12;  // what the stand-in's instances answer

[[noreturn]] inline void broken(const char* what, long long a = 0, long long b = 0) {
    std::fprintf(stderr, "fuzz: invariant broken: %s (%lld, %lld)\n", what, a, b);
    std::fflush(stderr);
    std::abort();
}

inline void require(bool holds, const char* what, long long a = 0, long long b = 0) {
    if (!holds) broken(what, a, b);
}

// How a string value is to be made: encoding, kind, declared length, and the
// bytes assigned to it (in encoding valueCei) unless it stays null.
struct StringPlan {
    int32_t cei = 20;
    int32_t valueCei = 20;
    int64_t maxlen = 0x7FFFFFFF;
    bool varying = true;
    bool adaptive = false;
    bool null = false;
    bool wellFormed = true;  // false: raw bytes that are not text in valueCei
    std::string bytes;
};

inline int32_t pickEncoding(FuzzedDataProvider& in) { return in.PickValueInArray(kEncodings); }

// Up to `limit` bytes: a length from the end of the input, the bytes from its
// front.
inline std::string takeBytes(FuzzedDataProvider& in, size_t limit) {
    size_t n = in.ConsumeIntegralInRange<size_t>(0, limit);
    return in.ConsumeBytesAsString(n);
}

// A declared length: mostly small, so that cuts and padding happen, or the
// largest a program declares.
inline int64_t takeMaxlen(FuzzedDataProvider& in) {
    uint8_t m = in.ConsumeIntegral<uint8_t>();
    return m < 200 ? m % 41 : 0x7FFFFFFF;
}

// forEngine: the string may be written by the engine, which stores texts
// straight into it, cut at its maximum in bytes; the fix-up after it pads
// and cuts only strings that are not adaptive. Such an adaptive string is
// then a VARCHAR of the largest length, as the scratch string is.
inline StringPlan takeString(FuzzedDataProvider& in, size_t limit = 48, bool forEngine = true) {
    StringPlan p;
    uint8_t kind = in.ConsumeIntegral<uint8_t>();
    p.varying = (kind & 1) == 0;
    p.adaptive = (kind & 2) != 0 && (p.varying || !forEngine);
    p.null = (kind & 0x1C) == 0x1C;
    p.cei = (kind & 0x20) ? pickEncoding(in) : 20;
    p.valueCei = (kind & 0x40) ? pickEncoding(in) : p.cei;
    p.maxlen = takeMaxlen(in);
    if (!p.varying && p.maxlen > 40) p.maxlen = 40;  // a CHAR takes its whole length at once
    if (p.adaptive && forEngine) p.maxlen = 0x7FFFFFFF;
    // A declared length in whole units of a UTF-16 or UTF-32 encoding; an
    // adaptive CHAR may take one of them later.
    if (p.cei >= 24 && p.cei <= 27 && p.maxlen != 0x7FFFFFFF) p.maxlen -= p.maxlen % (p.cei <= 25 ? 2 : 4);
    if (p.adaptive && !p.varying) p.maxlen -= p.maxlen % 4;
    std::string raw = takeBytes(in, limit);
    if ((kind & 0x80) && p.valueCei == 20) {
        // Raw bytes: when they are no UTF-8, slot 0 is not asked about them.
        p.bytes = raw;
        p.wellFormed = zrhost::encode(20, zrhost::decode(20, raw.data(), raw.size())) == raw;
    } else {
        // The input read as UTF-8, written in the value's encoding.
        p.bytes = zrhost::encode(p.valueCei, zrhost::decode(20, raw.data(), raw.size()));
    }
    return p;
}

// ZR_FUZZ_TRACE=1 in the environment prints each call of an input, for
// reading a kept input back.
inline bool tracing() {
    static const bool on = std::getenv("ZR_FUZZ_TRACE") != nullptr;
    return on;
}

inline void trace(const char* what, const StringPlan& p) {
    if (!tracing()) return;
    std::fprintf(stderr, "%s: cei %d from %d maxlen %lld %s%s%s bytes [", what, p.cei, p.valueCei,
                 static_cast<long long>(p.maxlen), p.varying ? "VARCHAR" : "CHAR", p.adaptive ? " adaptive" : "",
                 p.null ? " null" : "");
    for (unsigned char c : p.bytes) std::fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "]\n");
}

inline void trace(const char* what, long long a, long long b = 0) {
    if (tracing()) std::fprintf(stderr, "%s: %lld %lld\n", what, a, b);
}

// The platform of the process and the package library loaded into it.
class Platform {
public:
    Platform(const char* path, const char* package)
        : client_(session_.kernel(), session_.hx2(), session_.instances(), path, package) {
        require(client_.started(), "the package library starts");
    }

    zrhost::Session& session() { return session_; }
    zrhost::PackageClient& client() { return client_; }

    template <typename Fn>
    Fn method(const char16_t* name, const std::vector<int32_t>& params) {
        Fn fn = client_.method<Fn>(name, params);
        require(fn != nullptr, "the method is registered");
        return fn;
    }

private:
    zrhost::Session session_;
    zrhost::PackageClient client_;
};

// The counts that must be back where they were at the end of every input.
struct Counts {
    size_t blocks = 0;
    size_t pools = 0;
    size_t engineBlocks = 0;
    size_t leakedAtEnd = 0;
    uint64_t refused = 0;

    static Counts of(zrhost::Session& s) {
        return {s.kernel().liveBlocks(), s.kernel().livePools(), zrhost::RegexHost::liveEngineBlocks(),
                s.instances().leakedAtEnd(), s.kernel().refusedPointers()};
    }
};

inline void requireBack(zrhost::Session& s, const Counts& start) {
    Counts now = Counts::of(s);
    require(s.instances().liveInstances() == 0, "no instance left", s.instances().liveInstances());
    require(zrhost::RegexHost::liveObjects() == 0, "no regular-expression object left",
            static_cast<long long>(zrhost::RegexHost::liveObjects()));
    require(now.leakedAtEnd == start.leakedAtEnd, "nothing left in an instance's allocator",
            static_cast<long long>(now.leakedAtEnd - start.leakedAtEnd));
    require(now.refused == start.refused, "no foreign block handed to a pool");
    require(now.engineBlocks == start.engineBlocks, "engine blocks back", static_cast<long long>(start.engineBlocks),
            static_cast<long long>(now.engineBlocks));
    require(now.pools == start.pools, "live pools back", static_cast<long long>(start.pools),
            static_cast<long long>(now.pools));
    require(now.blocks == start.blocks, "live blocks back", static_cast<long long>(start.blocks),
            static_cast<long long>(now.blocks));
}

inline void dump(const char* what, const _HX3String* str) {
    std::fprintf(stderr, "fuzz: %s: cei %d maxlen %lld curlen %lld alloclen %lld flags %#x bytes [", what, str->cei,
                 static_cast<long long>(str->maxlen), static_cast<long long>(str->curlen),
                 static_cast<long long>(str->alloclen), str->flags);
    for (int64_t i = 0; i < str->curlen && i < str->alloclen && i < 64 && str->s; ++i)
        std::fprintf(stderr, "%02x", str->s[i]);
    std::fprintf(stderr, "]\n");
}

// Whether this input makes a pool allocation fail. Out of memory returned
// as a status (on a task that does not own the runtime context) leaves the
// string whose buffer could not be had without one, null whatever its kind.
inline bool& failingAllocation() {
    static bool failing = false;
    return failing;
}

// Slot 0 of a string: valid, and nothing reported while checking.
inline void requireValid(zrhost::Session& s, _HX3String* str, const char* what) {
    if (!str || !str->ops) return;  // never taken into use
    if (failingAllocation() && !str->s && str->alloclen == 0 && str->curlen == -1) return;
    size_t before = s.program().log().messages().size();
    int32_t valid = str->ops->validate(str);
    if (valid != 1) {
        dump(what, str);
        broken("slot 0 holds", valid);
    }
    require(s.program().log().messages().size() == before, "validation reports nothing");
}

// String values of one input; all freed at its end. Plain pointers in a
// fixed array: the fatal exit may jump over the code that fills it.
class Strings {
public:
    static constexpr size_t kMax = 64;

    explicit Strings(zrhost::Session& s) : s_(s) {}
    ~Strings() { freeAll(); }

    // Null when the input has asked for too many.
    _HX3String* make(const StringPlan& p) {
        if (count_ == kMax) return nullptr;
        uint32_t type = (p.varying ? HX3STR_VARYING : 0) | (p.adaptive ? HX3STR_ADAPTIVE : 0);
        _HX3String* str = blank(p.cei, p.maxlen, type);
        if (!str) return nullptr;
        if (!p.null) s_.assign(str, p.bytes, p.valueCei);
        if (!p.wellFormed && !p.null) checked_[count_ - 1] = false;
        requireValid(s_, checked_[count_ - 1] ? str : nullptr, "a string value just made");
        return str;
    }
    // A string value null or blank as its kind says. The record is kept
    // before it is taken into use, which may end in a fatal exit.
    _HX3String* blank(int32_t cei, int64_t maxlen, uint32_t type) {
        if (count_ == kMax) return nullptr;
        auto* str = new _HX3String{};
        checked_[count_] = true;
        items_[count_++] = str;
        HX3StrInit(s_.program().globalBlock(), s_.program().root(), cei, s_.stringPool(), nullptr, 0, maxlen, 0, type,
                   HX3STRINIT_SETMISSING, str);
        return str;
    }
    void requireAllValid(const char* what) {
        for (size_t i = 0; i < count_; ++i)
            if (checked_[i]) requireValid(s_, items_[i], what);
    }
    void freeAll() {
        for (size_t i = 0; i < count_; ++i) {
            if (items_[i]->ops) items_[i]->ops->release(items_[i], 0);
            delete items_[i];
        }
        count_ = 0;
    }
    size_t size() const { return count_; }
    // Whether slot 0 is asked about a string: not while it holds bytes that
    // were handed over as text of another encoding.
    bool checked(size_t i) const { return checked_[i]; }
    void setChecked(size_t i, bool checked) { checked_[i] = checked; }
    _HX3String* at(size_t i) const { return items_[i]; }

private:
    zrhost::Session& s_;
    std::array<_HX3String*, kMax> items_{};
    std::array<bool, kMax> checked_{};
    size_t count_ = 0;
};

// The value of a string, for the calls that must keep it: its bytes, its
// encoding and whether its stream is open.
struct Value {
    std::array<uint8_t, 256> bytes{};
    int64_t length = 0;
    int32_t cei = 0;
    uint32_t stream = 0;
    bool kept = false;

    static Value of(const _HX3String* str) {
        Value v;
        v.length = str->curlen;
        v.cei = str->cei;
        v.stream = str->flags & HX3STR_STREAMING;
        v.kept = str->curlen <= static_cast<int64_t>(v.bytes.size());
        if (v.kept && str->curlen > 0) std::memcpy(v.bytes.data(), str->s, static_cast<size_t>(str->curlen));
        return v;
    }
    bool same(const _HX3String* str) const {
        if ((str->flags & HX3STR_STREAMING) != stream) return false;
        if (!kept) return true;
        if (str->curlen != length || str->cei != cei) return false;
        return length <= 0 || std::memcmp(bytes.data(), str->s, static_cast<size_t>(length)) == 0;
    }
    bool sameBytes(const void* data, int64_t n) const {
        return kept && length == n && (n <= 0 || std::memcmp(bytes.data(), data, static_cast<size_t>(n)) == 0);
    }
};

// Reads the setup byte every plan starts with: the transcoding policy, the
// task, and whether (and which) allocation fails, up to `lastFailure`.
// Returns the byte, whose other bits a program may give meanings of its own.
template <typename Plan>
uint8_t takeSetup(FuzzedDataProvider& in, Plan& plan, uint32_t lastFailure) {
    uint8_t setup = in.ConsumeIntegral<uint8_t>();
    plan.policy = (setup >> 5) % 3;
    plan.otherTask = (setup >> 5) >= 6;
    if (setup & 8) plan.failNth = in.ConsumeIntegralInRange<uint32_t>(1, lastFailure);
    return setup;
}

// Starts a plan of string values after its recovery point is set: its
// transcoding policy, its task, its failing allocation, then its strings.
template <typename Plan>
void startStrings(zrhost::Session& s, const Plan& plan, Strings& strings) {
    s.program().globalBlock()->transcodePolicy = plan.policy;
    s.kernel().actAsOtherTask(plan.otherTask);
    trace("policy, failing allocation", plan.policy, plan.failNth);
    if (plan.failNth) s.kernel().failAllocation(plan.failNth);
    failingAllocation() = plan.failNth != 0;
    for (const StringPlan& str : plan.strings) {
        trace("string", str);
        strings.make(str);
    }
}

// Ends an input: nothing fails any more and a fatal exit from here on is a
// fault. A fatal exit ends the program part-way through an operation: what
// it was writing need not be valid, only released without loss; otherwise
// every string value must still hold. release() hands back what the input
// made besides its strings.
template <typename Release>
void endInput(zrhost::Session& s, Strings& strings, bool endedByFatalExit, Release release) {
    s.kernel().failAllocation(0);
    if (setjmp(s.program().recovery()->jump) != 0) broken("a fatal exit while tearing down");
    if (!endedByFatalExit) strings.requireAllValid("at the end");
    release();
    strings.freeAll();
    std::memset(s.program().recovery(), 0, sizeof(zrhxRecovery));
}

// The record of one run of a program whose inputs make nothing but string
// values: its plan, its strings, and whether a fatal exit ended it.
template <typename Plan>
struct StringsRun {
    const Plan* plan = nullptr;
    Strings* strings = nullptr;
    bool fatal = false;
};

// The tear-down of a program whose inputs make nothing but string values.
template <typename Run, typename Platform>
void endStringsInput(Run& run, Platform& p) {
    endInput(p.session(), *run.strings, run.fatal, [] {});
}

// The platform of a program that drives the runtime's string operations
// alone; a package library is loaded only because the platform comes with
// one.
inline Platform& stringsPlatform() {
    static Platform* p = new Platform(ZR_PATSCAN_PATH, "patscan");
    return *p;
}

// The entry points of such a program: its plan, its run, and the string
// values' tear-down.
#define ZRFUZZ_STRINGS_PROGRAM(Run, takePlan, runPlan)                                               \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                             \
        (void)zrfuzz::stringsPlatform();                                                             \
        return 0;                                                                                    \
    }                                                                                                \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                        \
        return zrfuzz::runInput<Run>(zrfuzz::stringsPlatform(), data, size, takePlan, runPlan,       \
                                     zrfuzz::endStringsInput<Run, zrfuzz::Platform>);                \
    }

// The number of messages the instances have reported so far.
inline size_t reportsSoFar(zrhost::Session& s) { return s.instances().log().messages().size(); }

// Clears what the last input left in the logs and the fault switches.
inline void resetSwitches(zrhost::Session& s) {
    s.kernel().failAllocation(0);
    zrhost::RegexHost::failEngineAllocation(0);
    zrhost::RegexHost::clearForcedResults();
    s.instances().log().clear();
    s.program().log().clear();
    s.program().globalBlock()->transcodePolicy = 0;
    s.instances().withoutOwner(false);
    s.kernel().failLoad("zrepcre", false);
    s.kernel().actAsOtherTask(false);
    failingAllocation() = false;
}

// One input from start to end: its plan, its run and its tear-down, with the
// host's counts back where they were afterwards. Run is the program's own
// record of a run (with plan and strings).
template <typename Run, typename TakePlan, typename RunPlan, typename TearDown>
int runInput(Platform& p, const uint8_t* data, size_t size, TakePlan takePlan, RunPlan runPlan,
             TearDown tearDown) {
    FuzzedDataProvider in(data, size);
    const auto plan = takePlan(in);
    resetSwitches(p.session());
    const Counts start = Counts::of(p.session());
    Strings strings(p.session());
    Run run;
    run.plan = &plan;
    run.strings = &strings;
    runPlan(run, p);
    tearDown(run, p);
    resetSwitches(p.session());
    requireBack(p.session(), start);
    return 0;
}

}  // namespace zrfuzz

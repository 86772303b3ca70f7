// Every service can be made to answer a given status at its Nth call; the
// calls before and after it are served as usual.
#include <functional>

#include "nls/transcoder.h"
#include "nls_fixture.h"

namespace nlstest {
namespace {

// Checks the host's fault injection: failAt names a service, a call number and a status, and that
// one call gives the status in place of its usual answer. The table test runs services of the
// zrNls object, a string manager and a transcoding profile through their vtables, with three calls
// to each. The other tests cover faults that are cleared or set to call 0, an injected status of
// zero, and outputs that an injected failure must leave untouched. Calls are counted from failAt,
// not from the host's start.
constexpr uint32_t kInjected = 0x803FE809;

class NlsFaultsTest : public NlsTest {};

TEST_F(NlsFaultsTest, EachServiceAnswersTheInjectedStatusOnceAtItsNthCall) {
    // This already calls zrnlsSMCreate once before its fault is armed, yet the probe still expects
    // its own second call to fail, which shows that N is relative to failAt.
    zrnlsSM* m = sm(20);
    zrnlsTP* t = tp(20, 25);
    char buffer[16] = {};
    int64_t out = 0;
    zrnlsCharIterator it{};
    it.text = reinterpret_cast<const uint8_t*>("abc");
    it.length = it.length2 = 3;
    // Turns a created object into 1 or 0 and releases it at once, so the probes leave nothing
    // behind for the live object check in TearDown. An injected create gives null, hence the early
    // return.
    auto owned = [](void* object) -> int64_t {
        if (!object) return 0;
        zrRelease(object);
        return 1;
    };
    struct Probe {
        const char* service;
        // The services return statuses, counts, characters, booleans and signed orders; int64_t
        // holds them all without loss, so one table can compare them.
        std::function<int64_t()> call;
        int64_t usual;
        int64_t injected;
    };
    // Widened from unsigned, this is 2151671817. Services with a signed 32-bit result give
    // -2143295479 instead, hence the int32_t casts in the table, and the case mappings return a
    // 16-bit unit, which keeps only 0xE809. Those that return a pointer show the fault as null, so
    // 0.
    const int64_t status = kInjected;
    const Probe probes[] = {
        {"zrnlsSMCreate", [&] { zrnlsSM* s = nullptr; uint32_t r = nls->vt->smCreate(nls, 29, 0, &s); owned(s); return int64_t{r}; }, 0, status},
        {"zrnlsGetEncodingProperties", [&] { const zrnlsEncodingProps* p; return int64_t{nls->vt->getEncodingProperties(nls, 29, &p)}; }, 0, status},
        {"zrnlsGetLocale", [&] { return int64_t{nls->vt->getLocale(nls) != nullptr}; }, 1, 0},
        {"zrnlsNeedTP", [&] { return int64_t{nls->vt->needTP(nls, 20, 20, 0)}; }, 0, status},
        {"zrnlsByteEstimate", [&] { return int64_t{nls->vt->byteEstimate(nls, 20, "ab", 2, 25, &out)}; }, 0, status},
        {"zrnlsTPCreate", [&] { return owned(nls->vt->tpCreate(nls, 20, 29, nullptr, nullptr)); }, 1, 0},
        {"zrnlsCharUpper", [&] { return int64_t{nls->vt->charUpper(nls, u'a', 1)}; }, 'A', status & 0xFFFF},
        {"zrnlsCharLower", [&] { return int64_t{nls->vt->charLower(nls, u'A', 1)}; }, 'a', status & 0xFFFF},
        {"zrnlsCharIsClass", [&] { return int64_t{nls->vt->charIsClass(nls, u'A', 1)}; }, 0, status},
        {"zrnlsNumChars", [&] { return int64_t{m->vt->numChars(m, "ab", 2, 0, &out)}; }, 0, status},
        {"zrnlsBlankPad", [&] { return int64_t{m->vt->blankPad(m, buffer, 4, 0, &out)}; }, 0, status},
        {"zrnlsIsBlank", [&] { return int64_t{m->vt->isBlank(m, "  ", 2, 0)}; }, 1, status},
        {"zrnlsMove", [&] { return int64_t{m->vt->move(m, "ab", 2, buffer, 16, &out, 0)}; }, 0, status},
        {"zrnlsCharIter", [&] { return int64_t{m->vt->charIter(m, &it, 0, 1, 0)}; }, 1, static_cast<int32_t>(kInjected)},
        {"zrnlsCharsBytes", [&] { return m->vt->charsBytes(m, &it, 2, 0); }, 2, status},
        {"zrnlsTrimLength", [&] { return m->vt->trimLength(m, "a ", 2, 0); }, 1, status},
        {"zrnlsJustify", [&] { return int64_t{m->vt->justify(m, buffer, 2, 'l', 0, nullptr, 0)}; }, 0, status},
        {"zrnlsCompare", [&] { return int64_t{m->vt->compare(m, "a", 1, "b", 1, 0)}; }, -1, static_cast<int32_t>(kInjected)},
        {"zrnlsEqual", [&] { return int64_t{m->vt->equal(m, "a", 1, "a", 1, 0)}; }, 1, status},
        {"zrnlsTranscodeByTP", [&] { return int64_t{t->vt->transcode(t, "ab", 2, buffer, 16, &out, nullptr)}; }, 0, status},
        {"zrnlsTranscodeStream", [&] { return int64_t{t->vt->transcodeStream(t, "ab", 2, buffer, 16, &out, nullptr, nullptr)}; }, 0, status},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.service);
        // The fault sits on the middle call of three: the first proves it does not fire early, the
        // third that it fires once and is then spent.
        host.failAt(p.service, 2, kInjected);
        // The service may have been called by the set-up or an earlier probe, so only the
        // difference counts. It must be 3, as the injected call is counted too.
        uint64_t before = host.calls(p.service);
        EXPECT_EQ(p.call(), p.usual);
        EXPECT_EQ(p.call(), p.injected);
        EXPECT_EQ(p.call(), p.usual);
        EXPECT_EQ(host.calls(p.service), before + 3);
    }
}

TEST_F(NlsFaultsTest, ClearedFaultsNeverFire) {
    host.failAt("zrnlsNeedTP", 1, kInjected);
    host.clearFaults();
    EXPECT_EQ(nls->vt->needTP(nls, 20, 20, 0), 0u);
    host.failAt("zrnlsNeedTP", 1, kInjected);
    // A later failAt for the same service replaces the earlier one; otherwise the fault armed on
    // the line above would answer the next call.
    host.failAt("zrnlsNeedTP", 0, kInjected);  // 0: never
    EXPECT_EQ(nls->vt->needTP(nls, 20, 20, 0), 0u);
}

TEST_F(NlsFaultsTest, AnInjectedZeroIsAnAnswerToo) {
    // The usual answer for 20 to 25 is 1, so a 0 can only come from the injection. A status of
    // zero must not be taken to mean that no fault is armed.
    host.failAt("zrnlsNeedTP", 1, 0);
    EXPECT_EQ(nls->vt->needTP(nls, 20, 25, 0), 0u);
    EXPECT_EQ(nls->vt->needTP(nls, 20, 25, 0), 1u);
}

TEST_F(NlsFaultsTest, AnInjectedFailureLeavesOutputsAlone) {
    zrnlsSM* m = sm(20);
    host.failAt("zrnlsMove", 1, ZRNLS_S_FAILED);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // The -5 and the 'x' bytes are values the service would overwrite with 2 and 'a' if it ran, so
    // finding them intact shows the fault is answered before any work.
    int64_t written = -5;
    EXPECT_EQ(m->vt->move(m, "ab", 2, buffer, 4, &written, 0), ZRNLS_S_FAILED);
    EXPECT_EQ(written, -5);
    EXPECT_EQ(buffer[0], 'x');
    host.failAt("zrnlsSMCreate", 1, ZRNLS_S_FAILED);
    zrnlsSM* none = nullptr;
    EXPECT_EQ(nls->vt->smCreate(nls, 20, 0, &none), ZRNLS_S_FAILED);
    EXPECT_EQ(none, nullptr);
    // Only the manager made at the top is alive; the failed create built none.
    EXPECT_EQ(host.liveStringManagers(), 1);
}

}  // namespace
}  // namespace nlstest

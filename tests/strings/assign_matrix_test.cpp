// Every assignment entry from every kind of source into targets of every
// kind, compared with ICU's conversion; then the same under pool failures
// on the owner task and on another task.
#include "assign_support.h"
#include "hx3/descriptor.h"
#include "string_fixture.h"
#include "strings/assign.h"
#include "zr/zrstring.h"

namespace strtest {
namespace {

// The numbers are printed as slot numbers in traces and test names, so changing one renames the
// tests that are built from it.
enum class Entry { CStr = 4, CStrCei = 5, NStr = 6, Assign = 18, Transcode = 19, Bytes = 30, Wide = 31, HostStr = 32 };
// nameOf indexes its table by these values, so a new source must take the same position in both.
// It also changes the case count that HoldsIcusConversionCutAndPadded checks.
enum class Source { Null, Empty, Fitting, TooManyChars, TooManyBytes };

constexpr Entry kEntries[] = {Entry::CStr,      Entry::CStrCei, Entry::NStr,  Entry::Assign,
                              Entry::Transcode, Entry::Bytes,   Entry::Wide,  Entry::HostStr};
constexpr Source kSources[] = {Source::Null, Source::Empty, Source::Fitting, Source::TooManyChars,
                               Source::TooManyBytes};
constexpr int32_t kTargets[] = {kUtf8, kUtf16, kLatin1, kEbcdic, kEucJp};

void PrintTo(Entry e, std::ostream* os) { *os << "slot " << static_cast<int>(e); }

const char* nameOf(Source s) {
    const char* names[] = {"null", "empty", "fitting", "too many characters", "too many bytes"};
    return names[static_cast<int>(s)];
}

// Texts that every encoding of a run can hold; the targets hold 4 characters.
std::u16string textFor(int32_t target, Source source) {
    const bool latin = target == kLatin1 || target == kEbcdic;
    const bool japanese = target == kEucJp;
    switch (source) {
        // Both give an empty text; prepare tells them apart through the null member.
        case Source::Null:
        case Source::Empty: return u"";
        // Three characters, one fewer than the target holds, so a fixed-length target has to be
        // padded.
        case Source::Fitting: return latin ? u"\u00e4bc" : japanese ? u"\u65e5a\u672c" : u"a\u20acb";
        case Source::TooManyChars:
            // Seven characters for the single-byte and Japanese targets and eight for the Unicode
            // ones, so the result is cut after the fourth.
            return latin ? u"\u00e4bcdefg" : japanese ? u"\u65e5\u672c\u8a9eabcd" : u"a\u20acbcdef\u20ac";
        case Source::TooManyBytes:
            // Exactly four characters, but more than four bytes wherever they are multi-byte: four
            // euro signs take 12 bytes in UTF-8. Code that took bytes for characters would cut
            // them too early.
            return latin ? u"\u00e4\u00f6\u00fc\u00df" : japanese ? u"\u65e5\u672c\u8a9e\u672c" : u"\u20ac\u20ac\u20ac\u20ac";
    }
    return u"";
}

// These entries take UTF-16 text and no source encoding, so sourceEncodings gives them a single
// run and an adaptive target ends in UTF-16.
bool wideSource(Entry e) { return e == Entry::NStr || e == Entry::Wide || e == Entry::HostStr; }

class AssignMatrix : public StringTest {
protected:
    // The encoding a target ends in.
    static int32_t finalEncoding(Entry e, int32_t sourceCei, const _HX3String* target, int32_t targetCei) {
        // Transcode names the target's own encoding in invoke, so even an adaptive target keeps
        // it. An adaptive Latin-1 target given UTF-8 text ends in UTF-8 through Assign but stays
        // Latin-1 through Transcode.
        if (!(target->flags & HX3STR_ADAPTIVE) || e == Entry::Transcode) return targetCei;
        if (wideSource(e)) return kUtf16;
        return sourceCei;
    }

    // Makes the source of a call in the members; nothing of it lives in the
    // frames that a fatal exit leaves.
    void prepare(Entry e, Source source, int32_t sourceCei, _HX3String* target) {
        null = source == Source::Null;
        const std::u16string text = textFor(target->cei, source);
        buffer = encode(sourceCei, text);
        wide = text;
        // This entry takes the bytes as the target's own when the target is not adaptive. They
        // must therefore be in the target's encoding, or the stored value would differ from the
        // expected text.
        if (e == Entry::CStrCei && !(target->flags & HX3STR_ADAPTIVE)) buffer = encode(target->cei, text);
        cstr = ZRHXC_CHARSTRING{};
        cstr.s = reinterpret_cast<uint8_t*>(buffer.data());
        // A length of -1 marks the null value; the pointer stays set, so the entry has to go by
        // the length.
        cstr.curlen = null ? -1 : static_cast<int64_t>(buffer.size());
        cstr.maxlen = cstr.alloclen = static_cast<int64_t>(buffer.size());
        cstr.cei = static_cast<uint32_t>(sourceCei);
        nstr = ZRHXC_STRING{};
        // Points into the member, so wide must stay unchanged until invoke has run. Its lengths
        // count UTF-16 units, while those of cstr count bytes.
        nstr.s = wide.data();
        nstr.curlen = null ? -1 : static_cast<int64_t>(wide.size());
        nstr.maxlen = nstr.alloclen = static_cast<int64_t>(wide.size());
        nstr.outcei = kUtf16;
        host = zrStringObject{nullptr, wide.data(), static_cast<int64_t>(wide.size())};
        this->sourceCei = sourceCei;
        sourceString = nullptr;
        if (e == Entry::Assign || e == Entry::Transcode) {
            // 64 bytes declare 16 characters even in UTF-8, and the longest text has eight, so the
            // source itself is never cut.
            sourceString = make(sourceCei, 64);
            if (!null) put(sourceString, buffer);
        }
    }

    // Calls the entry on the prepared source.
    uint32_t invoke(Entry e, _HX3String* target) {
        switch (e) {
            case Entry::CStr: return target->ops->assignCStr(&cstr, target);
            case Entry::CStrCei: return target->ops->assignCStrCei(&cstr, sourceCei, target);
            case Entry::NStr: return target->ops->assignNStr(&nstr, target);
            case Entry::Assign: return target->ops->assign(sourceString, target);
            // The encoding asked for is the one the target already has, so a target with a fixed
            // encoding does not refuse the call.
            case Entry::Transcode: return target->ops->transcode(sourceString, target->cei, target);
            case Entry::Bytes:
                return target->ops->assignBytes(buffer.data(), null ? -1 : static_cast<int64_t>(buffer.size()),
                                                sourceCei, target);
            case Entry::Wide:
                return target->ops->assignWide(wide.data(), null ? -1 : static_cast<int64_t>(wide.size()), target);
            // This entry takes no length, so null is passed as a null pointer instead of -1.
            case Entry::HostStr: return target->ops->assignHostStr(null ? nullptr : &host, target);
        }
        return 0;
    }

    // prepare has to come first because invoke reads only the members it fills. The pool failure
    // test calls the two separately, to arm the failure between them.
    uint32_t call(Entry e, Source source, int32_t sourceCei, _HX3String* target) {
        prepare(e, source, sourceCei, target);
        return invoke(e, target);
    }

    std::vector<int32_t> sourceEncodings(Entry e, int32_t target) {
        if (wideSource(e)) return {kUtf16};
        if (target == kUtf8 || target == kUtf16) return {kUtf8, kUtf16};
        // Adds the target's own encoding, so the assignment without conversion is covered as well.
        // Over kTargets this makes 2 * 2 + 3 * 3 = 13 pairs of target and source encoding.
        return {kUtf8, kUtf16, target};
    }

    // One run over every target, source encoding, kind and source.
    template <typename Check>
    void forEachCase(Entry e, Check check) {
        for (int32_t targetCei : kTargets)
            for (int32_t sourceCei : sourceEncodings(e, targetCei))
                for (uint32_t kind : {0u, HX3STR_VARYING})
                    for (uint32_t adaptive : {0u, HX3STR_ADAPTIVE})
                        for (Source source : kSources) {
                            SCOPED_TRACE(testing::Message()
                                         << "entry " << static_cast<int>(e) << ", target " << targetCei
                                         << (kind ? " VARCHAR" : " CHAR") << (adaptive ? " adaptive" : "")
                                         << ", source " << nameOf(source) << " in " << sourceCei);
                            // An ASSERT that fails inside the check returns from that call only,
                            // so the loop goes on with the next case.
                            check(targetCei, sourceCei, kind | adaptive, source);
                        }
    }

    void expectStored(Entry e, int32_t targetCei, int32_t sourceCei, _HX3String* target, Source source,
                      bool ansi) {
        // Read after the assignment, when an adaptive target may already have changed its
        // encoding. That is why the encoding it was made with comes in as targetCei, which also
        // selects the text that prepare used.
        const int64_t maxlen = target->maxlen;
        int32_t cei = finalEncoding(e, sourceCei, target, targetCei);
        EXPECT_EQ(target->cei, cei);
        const bool varying = target->flags & HX3STR_VARYING;
        std::string expected = source == Source::Null
                                   ? missingValue(cei, maxlen, varying || ansi)
                                   : storedValue(cei, maxlen, varying, textFor(targetCei, source));
        EXPECT_EQ(value(target), expected);
        EXPECT_EQ(target->flags & (HX3STR_ALTVALID | HX3STR_STREAMING), 0u);
    }

    bool null = false;
    int32_t sourceCei = 0;
    _HX3String* sourceString = nullptr;
    // The descriptors and the host object point into buffer and wide below, so prepare fills them
    // anew for each case.
    ZRHXC_CHARSTRING cstr{};
    ZRHXC_STRING nstr{};
    std::string buffer;
    std::u16string wide;
    zrStringObject host{};
};

struct MatrixParam {
    Entry entry;
    bool ansi;
};

void PrintTo(const MatrixParam& p, std::ostream* os) {
    *os << "slot " << static_cast<int>(p.entry) << (p.ansi ? " ANSI" : "");
}

class AssignEveryCase : public AssignMatrix, public ::testing::WithParamInterface<MatrixParam> {
protected:
    // The constructor runs before SetUp, which makes the context itself once the ANSI flag is in
    // place.
    AssignEveryCase() { makeContext = false; }
    void SetUp() override {
        AssignMatrix::SetUp();
        if (GetParam().ansi) program->root()->flags |= ZRHX_GCB_ANSI;  // taken by the entries as they are made
        setup = std::make_unique<zrhost::StringSetup>(*program, kernel.table()->nls, eaa);
        ASSERT_NE(setup->context(), nullptr);
        // Counted after the context is made, so its own blocks belong to the baseline.
        blocksAtStart = kernel.liveBlocks();
    }
};

TEST_P(AssignEveryCase, HoldsIcusConversionCutAndPadded) {
    const MatrixParam& p = GetParam();
    int cases = 0;
    forEachCase(p.entry, [&](int32_t targetCei, int32_t sourceCei, uint32_t flags, Source source) {
        ++cases;
        // Room for four characters at their widest: 16 bytes in UTF-8, 8 in UTF-16, 4 in Latin-1.
        _HX3String* target = make(targetCei, 4 * maxBytesOf(targetCei), flags);
        ASSERT_EQ(call(p.entry, source, sourceCei, target), 0u);
        expectValid(target);
        expectStored(p.entry, targetCei, sourceCei, target, source, p.ansi);
        EXPECT_TRUE(codes().empty());
        clearLog();
    });
    // Proves that the loops ran in full: 5 targets * 4 kinds * 5 sources = 100 cases for the wide
    // entries, and 13 encoding pairs * 4 * 5 = 260 for the others.
    EXPECT_EQ(cases, wideSource(p.entry) ? 5 * 4 * 5 : 13 * 4 * 5);
}

std::vector<MatrixParam> everyEntry() {
    std::vector<MatrixParam> out;
    for (Entry e : kEntries)
        for (bool ansi : {false, true}) out.push_back({e, ansi});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Entries, AssignEveryCase, ::testing::ValuesIn(everyEntry()),
                         [](const auto& info) {
                             return "Slot" + std::to_string(static_cast<int>(info.param.entry)) +
                                    (info.param.ansi ? "Ansi" : "");
                         });

// Pool failures: on the owner task the program ends with 0x803FC002; on any
// other task the status comes back and the target is missing.
class AssignUnderPoolFailures : public AssignMatrix, public ::testing::WithParamInterface<Entry> {};

TEST_P(AssignUnderPoolFailures, EndOrFailCleanly) {
    const Entry e = GetParam();
    int failures[2] = {0, 0};  // ended, returned
    for (bool owner : {true, false}) {
        // The failure is set on the first and then on the second allocation. An entry that asks
        // for fewer blocks never meets it and must store the normal result.
        for (uint64_t nth = 1; nth <= 2; ++nth) {
            forEachCase(e, [&](int32_t targetCei, int32_t sourceCei, uint32_t flags, Source source) {
                if (source == Source::Null) return;
                _HX3String* target = make(targetCei, 4 * maxBytesOf(targetCei), flags);
                // Set before prepare, so the source is made on the same task that runs the entry.
                kernel.actAsOtherTask(!owner);
                uint32_t status = 0;
                int ended = 0;
                // The source is made first, then the next allocations fail.
                prepare(e, source, sourceCei, target);
                kernel.failAllocation(nth);
                // A fatal exit leaves the lambda before status is assigned, so status stays 0 and
                // ended has to be tested first.
                ended = caught(program->recovery(), [&] { status = invoke(e, target); });
                // Disarms a failure that was never reached, which would otherwise hit the checks
                // or the next case.
                kernel.failAllocation(0);
                kernel.actAsOtherTask(false);
                if (ended) {
                    ++failures[0];
                    EXPECT_TRUE(owner);
                    EXPECT_EQ(static_cast<uint32_t>(ended), 0x803FC002u);
                    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
                } else if (status) {
                    ++failures[1];
                    EXPECT_EQ(status, 0x803FC002u);
                    EXPECT_FALSE(owner);
                    EXPECT_EQ(codes(), std::vector<uint32_t>{0x803FC002});
                    // The target's own flag decides between null and blanks here, where
                    // expectStored goes by its kind and the ANSI setting.
                    const bool nullable = target->flags & HX3STR_NULLABLE;
                    EXPECT_EQ(value(target), missingValue(target->cei, target->maxlen, nullable));
                } else {
                    expectStored(e, targetCei, sourceCei, target, source, false);
                }
                expectValid(target);
                // Later cases use the same program, so flags left on its root block by a fatal
                // exit must not reach them.
                program->root()->flags = 0;
                clearLog();
            });
        }
    }
    // Without this the test would pass even if no allocation had ever failed.
    EXPECT_GT(failures[0], 0);
    // Both tasks run the same cases with the same failure points, so each ending on the owner task
    // must have a returned status as its counterpart on the other.
    EXPECT_EQ(failures[0], failures[1]);
}

INSTANTIATE_TEST_SUITE_P(Entries, AssignUnderPoolFailures, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return "Slot" + std::to_string(static_cast<int>(info.param)); });

}  // namespace
}  // namespace strtest

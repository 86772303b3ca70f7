// String values stored into the string descriptors of generated code: the
// descriptor functions copy or transcode, a null value makes the descriptor
// missing by its rule, and a value already in the descriptor is left alone.
#include <deque>

#include "numbers_support.h"

namespace strtest {
namespace {

class ToDescriptors : public NumbersTest {
protected:
    // A fixed descriptor over a test buffer of maxlen units or bytes filled
    // with "#"; a varying one grows from the test pool.
    ZRHXC_STRING& national(int64_t maxlen, bool varying) {
        ZRHXC_STRING& d = nationals.emplace_back();
        d.maxlen = maxlen;
        d.outcei = kUtf16;
        d.zrhx = program->globalBlock();
        d.gcb = gcb();
        if (varying) {
            d.pool = pool;
            d.curlen = -1;
        } else {
            d.s = wideBuffers.emplace_back(static_cast<size_t>(maxlen), u'#').data();
            d.alloclen = maxlen;
        }
        return d;
    }
    ZRHXC_CHARSTRING& character(int32_t cei, int64_t maxlen, bool varying) {
        ZRHXC_CHARSTRING& d = characters.emplace_back();
        d.maxlen = maxlen;
        d.cei = static_cast<uint32_t>(cei);
        d.zrhx = program->globalBlock();
        d.gcb = gcb();
        if (varying) {
            d.pool = pool;
            d.curlen = -1;
        } else {
            d.s = reinterpret_cast<uint8_t*>(byteBuffers.emplace_back(static_cast<size_t>(maxlen), '#').data());
            d.alloclen = maxlen;
        }
        return d;
    }
    static std::u16string textOf(const ZRHXC_STRING& d) {
        return d.curlen < 0 ? u"<null>" : std::u16string(d.s, static_cast<size_t>(d.curlen));
    }
    static std::u16string textOf(const ZRHXC_CHARSTRING& d) {
        if (d.curlen < 0) return u"<null>";
        return zrhost::decode(static_cast<int32_t>(d.cei), d.s, static_cast<size_t>(d.curlen));
    }

    void TearDown() override {
        for (auto& d : nationals)
            if (d.pool && d.s) zrPoolFree(d.pool, d.s);
        for (auto& d : characters)
            if (d.pool && d.s) zrPoolFree(d.pool, d.s);
        NumbersTest::TearDown();
    }

    std::deque<ZRHXC_STRING> nationals;
    std::deque<ZRHXC_CHARSTRING> characters;
    std::deque<std::u16string> wideBuffers;
    std::deque<std::string> byteBuffers;
};

TEST_F(ToDescriptors, TheValueIsCopiedOrTranscodedIntoTheDescriptor) {
    const std::u16string text = u"a\u00E9\u65E5b";
    const std::u16string latin = u"a\u00E9b";  // what Latin-1 can hold
    for (int32_t cei : kEncodings) {
        SCOPED_TRACE(cei);
        const std::u16string& own = cei == kLatin1 ? latin : text;
        _HX3String* s = val(cei, kVarchar, own);
        ZRHXC_STRING& n = national(10, true);
        EXPECT_EQ(s->ops->toNStr(s, &n), 0u);
        EXPECT_EQ(textOf(n), own);
        ZRHXC_STRING& fixed = national(6, false);
        EXPECT_EQ(s->ops->toNStr(s, &fixed), 0u);
        // UTF-16 is copied as a national assignment, which pads; a
        // transcoding stops at the text.
        EXPECT_EQ(textOf(fixed), cei == kUtf16 ? own + std::u16string(6 - own.size(), u' ') : own);
        for (int32_t to : kEncodings) {
            SCOPED_TRACE(to);
            const std::u16string& fits = to == kLatin1 || cei == kLatin1 ? latin : text;
            if (fits != own) continue;  // substitution is the descriptor functions' concern
            ZRHXC_CHARSTRING& c = character(to, 24, true);
            EXPECT_EQ(s->ops->toCStr(s, &c), 0u);
            EXPECT_EQ(textOf(c), own);
        }
        EXPECT_EQ(this->text(s), own);  // the value stays
    }
    _HX3String* chars = val(kLatin1, kChar, u"ab", 2);
    ZRHXC_CHARSTRING& padded = character(kLatin1, 5, false);
    EXPECT_EQ(chars->ops->toCStr(chars, &padded), 0u);
    EXPECT_EQ(textOf(padded), u"ab   ");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ToDescriptors, ANullValueMakesTheDescriptorMissingByItsRule) {
    for (int32_t cei : kEncodings) {
        SCOPED_TRACE(cei);
        _HX3String* s = null(cei, kVarchar);
        ZRHXC_STRING& n = national(4, true);
        ZRHXC_STRING& fixedN = national(4, false);
        ZRHXC_CHARSTRING& c = character(kUtf8, 4, true);
        ZRHXC_CHARSTRING& fixedC = character(kLatin1, 4, false);
        for (auto* d : {&n, &fixedN}) EXPECT_EQ(s->ops->toNStr(s, d), 0u);
        for (auto* d : {&c, &fixedC}) EXPECT_EQ(s->ops->toCStr(s, d), 0u);
        EXPECT_EQ(textOf(n), u"<null>");
        EXPECT_EQ(textOf(fixedN), u"    ");
        EXPECT_EQ(textOf(c), u"<null>");
        EXPECT_EQ(textOf(fixedC), u"    ");
    }
    ansiMode();
    _HX3String* s = null(kUtf8, kVarchar);
    ZRHXC_STRING& fixedN = national(4, false);
    ZRHXC_CHARSTRING& fixedC = character(kLatin1, 4, false);
    EXPECT_EQ(s->ops->toNStr(s, &fixedN), 0u);
    EXPECT_EQ(s->ops->toCStr(s, &fixedC), 0u);
    EXPECT_EQ(fixedN.curlen, -1);
    EXPECT_EQ(fixedC.curlen, -1);

    _HX3String* empty = val(kUtf8, kVarchar, u"");
    ZRHXC_STRING& n = national(4, true);
    ZRHXC_CHARSTRING& c = character(kEucJp, 4, true);
    EXPECT_EQ(empty->ops->toNStr(empty, &n), 0u);
    EXPECT_EQ(empty->ops->toCStr(empty, &c), 0u);
    EXPECT_EQ(textOf(n), u"");
    EXPECT_EQ(textOf(c), u"");
    EXPECT_TRUE(messages().empty());
}

// A value longer than the descriptor keeps its whole characters: never the
// first bytes of one, never half a surrogate pair; a fixed descriptor is
// padded after them.
TEST_F(ToDescriptors, AValueIsCutOnACharacterBoundary) {
    _HX3String* euro = val(kUtf8, kVarchar, u"\u20AC");
    ZRHXC_CHARSTRING& varying = character(kUtf8, 2, true);
    ZRHXC_CHARSTRING& fixed = character(kUtf8, 2, false);
    EXPECT_EQ(euro->ops->toCStr(euro, &varying), 0u);
    EXPECT_EQ(euro->ops->toCStr(euro, &fixed), 0u);
    EXPECT_EQ(textOf(varying), u"");
    EXPECT_EQ(textOf(fixed), u"  ");

    _HX3String* grin = val(kUtf16, kVarchar, u"\U0001F600");
    ZRHXC_CHARSTRING& units = character(kUtf16, 2, true);
    EXPECT_EQ(grin->ops->toCStr(grin, &units), 0u);
    EXPECT_EQ(units.curlen, 0);
    ZRHXC_STRING& one = national(1, false);
    EXPECT_EQ(grin->ops->toNStr(grin, &one), 0u);
    EXPECT_EQ(textOf(one), u" ");
    _HX3String* pair = val(kUtf16, kVarchar, u"a\U0001F600");
    ZRHXC_STRING& two = national(2, true);
    EXPECT_EQ(pair->ops->toNStr(pair, &two), 0u);
    EXPECT_EQ(textOf(two), u"a");
    EXPECT_TRUE(messages().empty());
}

// A descriptor whose data is the value's own buffer already holds it.
TEST_F(ToDescriptors, TheValuesOwnBufferIsLeftAlone) {
    _HX3String* s = val(kLatin1, kVarchar, u"abc");
    ZRHXC_CHARSTRING& c = character(kUtf8, 8, false);
    c.s = s->s;
    c.curlen = 1;
    EXPECT_EQ(s->ops->toCStr(s, &c), 0u);
    EXPECT_EQ(c.curlen, 1);
    _HX3String* w = val(kUtf16, kVarchar, u"xyz");
    ZRHXC_STRING& n = national(8, false);
    n.s = reinterpret_cast<char16_t*>(w->s);
    n.curlen = 2;
    EXPECT_EQ(w->ops->toNStr(w, &n), 0u);
    EXPECT_EQ(n.curlen, 2);
    s->curlen = -1;  // not even a null value touches it
    EXPECT_EQ(s->ops->toCStr(s, &c), 0u);
    EXPECT_EQ(c.curlen, 1);
    EXPECT_EQ(text(w), u"xyz");
}

// The descriptor functions report their own failures; the slots answer 0.
TEST_F(ToDescriptors, FailuresOfTheDescriptorFunctionsAreTheirs) {
    _HX3String* s = val(kUtf8, kVarchar, u"abc");
    ZRHXC_STRING& n = national(8, true);
    nls.failAt("zrnlsByteEstimate", 1, 0x803FE806);
    EXPECT_EQ(s->ops->toNStr(s, &n), 0u);
    EXPECT_EQ(n.curlen, -1);
    EXPECT_EQ(reported(), std::vector<Reported>{plain(0x817FF382)});
}

}  // namespace
}  // namespace strtest

// Supplementary characters from UTF-16 text into targets that count a
// surrogate pair as one character: the cut keeps as many characters as the
// target declares, never half a pair; expected bytes from ICU.
#include "assign_support.h"
#include "hx3/descriptor.h"
#include "string_fixture.h"
#include "zr/zrstring.h"

namespace strtest {
namespace {

constexpr char16_t kGrin[] = u"\U0001F600";
constexpr int32_t kUtf16Be = 24;
constexpr int32_t kUtf32Be = 26;
constexpr int32_t kGb18030 = 122;

enum class Road { Wide, HostStr, Bytes25, Bytes24, NStr, Assign, Transcode, Strip, Upper, Lower, Reverse };
constexpr Road kRoads[] = {Road::Wide,   Road::HostStr,   Road::Bytes25, Road::Bytes24, Road::NStr,   Road::Assign,
                           Road::Transcode, Road::Strip, Road::Upper,   Road::Lower,   Road::Reverse};

struct Target {
    int32_t cei;
    int64_t maxlen;
    uint32_t flags;
};

struct Case {
    std::u16string text;
    Target target;
    std::u16string kept;  // what the target holds afterwards, before padding
};

class AssignSupplementary : public StringTest {
protected:
    // Stores `text` into the target along the road; the source text of the
    // editing roads is the text itself (with blanks around it for the strip).
    uint32_t store(Road road, const std::u16string& text, _HX3String* target) {
        wide = text;
        switch (road) {
            case Road::Wide: return target->ops->assignWide(wide.data(), static_cast<int64_t>(wide.size()), target);
            case Road::HostStr: {
                host = zrStringObject{nullptr, wide.data(), static_cast<int64_t>(wide.size())};
                return target->ops->assignHostStr(&host, target);
            }
            case Road::Bytes25:
            case Road::Bytes24: {
                const int32_t cei = road == Road::Bytes25 ? kUtf16 : kUtf16Be;
                bytes = encode(cei, wide);
                return target->ops->assignBytes(bytes.data(), static_cast<int64_t>(bytes.size()), cei, target);
            }
            case Road::NStr: {
                nstr = ZRHXC_STRING{};
                nstr.s = wide.data();
                nstr.curlen = nstr.maxlen = nstr.alloclen = static_cast<int64_t>(wide.size());
                nstr.outcei = kUtf16;
                return target->ops->assignNStr(&nstr, target);
            }
            case Road::Assign: return target->ops->assign(holding(kUtf16, 64, HX3STR_VARYING, encode(kUtf16, wide)), target);
            case Road::Transcode:
                return target->ops->transcode(holding(kUtf16, 64, HX3STR_VARYING, encode(kUtf16, wide)), target->cei,
                                              target);
            case Road::Strip: {
                _HX3String* source = holding(kUtf16, 64, HX3STR_VARYING, encode(kUtf16, u"  " + wide + u" "));
                return source->ops->strip(source, target, 0);
            }
            case Road::Upper:
            case Road::Lower:
            case Road::Reverse: {
                _HX3String* source = holding(kUtf16, 64, HX3STR_VARYING, encode(kUtf16, wide));
                if (road == Road::Upper) return source->ops->upper(source, target);
                if (road == Road::Lower) return source->ops->lower(source, target);
                return source->ops->reverse(source, target);
            }
        }
        return 0;
    }

    static std::u16string upperCase(std::u16string text) {
        for (char16_t& c : text) c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
        return text;
    }

    // The text handed to the road: the lower case starts from upper case.
    static std::u16string sourceText(Road road, const std::u16string& text) {
        return road == Road::Lower ? upperCase(text) : text;
    }

    // What the road makes of the characters kept.
    static std::u16string edited(Road road, const std::u16string& kept) {
        if (road == Road::Upper) return upperCase(kept);
        if (road != Road::Reverse) return kept;
        std::vector<std::u16string> chars = characters(kept);
        std::u16string text;
        for (auto it = chars.rbegin(); it != chars.rend(); ++it) text += *it;
        return text;
    }

    std::u16string wide;
    std::string bytes;
    zrStringObject host{};
    ZRHXC_STRING nstr{};
};

TEST_F(AssignSupplementary, KeepsTheCharactersTheTargetDeclares) {
    const std::u16string grin = kGrin;
    const Case cases[] = {
        {grin, {kUtf8, 4, HX3STR_VARYING}, grin},                            // one character of four bytes
        {u"a" + grin + u"b", {kUtf8, 12, HX3STR_VARYING}, u"a" + grin + u"b"},  // three characters
        {u"a" + grin + u"bc", {kUtf8, 12, HX3STR_VARYING}, u"a" + grin + u"b"},
        {grin + grin, {kUtf8, 4, HX3STR_VARYING}, grin},
        {grin, {kUtf8, 4, 0}, grin},                                         // a CHAR(4) is full
        {u"a" + grin + u"b", {kUtf32, 8, HX3STR_VARYING}, u"a" + grin},
        {u"a" + grin + u"b", {kUtf32Be, 12, HX3STR_VARYING}, u"a" + grin + u"b"},
        {u"a" + grin + u"b", {kGb18030, 8, HX3STR_VARYING}, u"a" + grin},
        {u"a" + grin + u"b", {kGb18030, 12, 0}, u"a" + grin + u"b"},
        // A UTF-16 target counts units: the pair does not fit in what is left.
        {u"a" + grin, {kUtf16, 4, HX3STR_VARYING}, u"a"},
        {u"a" + grin + u"b", {kUtf16, 6, HX3STR_VARYING}, u"a" + grin},
    };
    for (Road road : kRoads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "road " << static_cast<int>(road) << ", case " << (&c - cases));
            _HX3String* target = make(c.target.cei, c.target.maxlen, c.target.flags);
            ASSERT_EQ(store(road, sourceText(road, c.text), target), 0u);
            expectValid(target);
            const bool varying = c.target.flags & HX3STR_VARYING;
            EXPECT_EQ(value(target), storedValue(c.target.cei, c.target.maxlen, varying, edited(road, c.kept)));
            if (varying) {
                EXPECT_EQ(value(target), encode(c.target.cei, edited(road, c.kept)));
            }
            EXPECT_TRUE(codes().empty());
            clearLog();
        }
    }
}

TEST_F(AssignSupplementary, AnAdaptiveTargetCountsInTheEncodingItTakes) {
    const std::u16string text = std::u16string(u"a").append(kGrin).append(u"b");
    _HX3String* source = holding(kUtf16, 64, HX3STR_VARYING, encode(kUtf16, text));
    _HX3String* target = make(kUtf8, 8, HX3STR_VARYING | HX3STR_ADAPTIVE);
    // Two characters of UTF-8, however many bytes they take.
    ASSERT_EQ(source->ops->transcode(source, kUtf8, target), 0u);
    EXPECT_EQ(target->cei, kUtf8);
    EXPECT_EQ(value(target), encode(kUtf8, std::u16string(u"a").append(kGrin)));
    expectValid(target);
    // Assigned as it is, the target takes UTF-16: four units.
    ASSERT_EQ(target->ops->assign(source, target), 0u);
    EXPECT_EQ(target->cei, kUtf16);
    EXPECT_EQ(value(target), encode(kUtf16, text));
    expectValid(target);
}

}  // namespace
}  // namespace strtest

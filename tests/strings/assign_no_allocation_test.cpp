// Assignments between encodings ask the pools for nothing once the target's
// buffer holds the text and the transcoding profile exists: a program that
// assigns in a loop does not allocate in it.
#include "assign_support.h"
#include "string_fixture.h"

namespace strtest {
namespace {

struct Pair {
    const char* name;
    int32_t source;
    int32_t target;
    std::u16string text;
};

class AssignNoAllocation : public StringTest, public ::testing::WithParamInterface<Pair> {};

TEST_P(AssignNoAllocation, RepeatedAssignmentsTakeNoBlock) {
    const Pair& p = GetParam();
    std::u16string text;
    std::u16string other;
    for (int i = 0; i < 40; ++i) {
        text += p.text;
        other += p.text;
    }
    other[0] = u'X';  // another text of the same length
    const std::string texts[] = {encode(p.source, text), encode(p.source, other)};
    _HX3String* source = make(p.source, 4096, HX3STR_VARYING);
    _HX3String* target = make(p.target, 4096, HX3STR_VARYING);
    std::string results[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(source->ops->assignBytes(texts[i].data(), static_cast<int64_t>(texts[i].size()), p.source, source),
                  0u);
        ASSERT_EQ(source->ops->assign(source, target), 0u);
        results[i] = value(target);
    }
    ASSERT_NE(results[0], results[1]);
    const uint64_t before = kernel.allocations();
    for (int i = 0; i < 50; ++i) {
        const std::string& bytes = texts[i % 2];
        ASSERT_EQ(source->ops->assignBytes(bytes.data(), static_cast<int64_t>(bytes.size()), p.source, source), 0u);
        ASSERT_EQ(source->ops->assign(source, target), 0u);
        ASSERT_EQ(value(target), results[i % 2]) << "assignment " << i;
    }
    EXPECT_EQ(kernel.allocations(), before);
    if (p.target == 20 || p.target == 25 || p.target == 29) {
        EXPECT_EQ(results[0], encode(p.target, text));  // and the text is the one ICU makes
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, AssignNoAllocation,
    ::testing::Values(Pair{"Utf8IntoLatin1Ascii", 20, 29, u"plain words "},
                      Pair{"Utf8IntoLatin1", 20, 29, u"caf\u00e9 na\u00efve Z\u00fcrich "},
                      Pair{"Utf8IntoUtf16", 20, 25, u"caf\u00e9 na\u00efve Z\u00fcrich "},
                      Pair{"Utf8IntoShiftJis", 20, 120, u"\u65e5\u672c\u8a9e\u306e\u6587 "},
                      Pair{"Utf8IntoIbm037", 20, 77, u"caf\u00e9 na\u00efve "},
                      Pair{"Windows1252IntoUtf8", 30, 20, u"caf\u00e9 \u20ac5 "},
                      Pair{"Utf16IntoUtf8", 25, 20, u"caf\u00e9 \U0001F600 "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strtest

// The list joins of national descriptors and their append steps.
#include "functions_support.h"

namespace {

using desctest::textOf;

// Joins national descriptors with the list functions and the append steps, and compares length and
// text with the expected value. Whole keeps every blank, strip drops them at both ends, trim only
// at the end, and the separated join strips its items and skips those left empty. A list join
// replaces the target's value and leaves it empty rather than null, whereas an append leaves a
// null target null until there is something to add. Two case tables cover the plain forms; single
// tests cover cuts, fixed targets and targets that are also items.
class CatListTest : public desctest::FunctionsTest {
protected:
    // Items of a list: a text, or null for a null item.
    ZRHXC_STRING* item(const char16_t* text) { return text ? &nationalOf(text) : &nullNational(); }
};

// Selects the function in JoinsFourItems. A new value needs a branch there, or result stays null
// and the test fails.
enum class Join { Whole, Strip, Trim, Separated };

// The pointers and the view refer to string literals, so copies of a case made by gtest stay
// valid.
struct ListCase {
    const char* name;
    Join join;
    std::vector<const char16_t*> items;  // four; null for a null item
    std::u16string_view result;
};

// Used for messages only, which is why the names may hold blanks.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListCaseTest : public CatListTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListCaseTest, JoinsFourItems) {
    const ListCase& c = GetParam();
    // The calls below always read four items, so a shorter list must stop here.
    ASSERT_EQ(c.items.size(), 4u);
    ZRHXC_STRING* i[4] = {item(c.items[0]), item(c.items[1]), item(c.items[2]), item(c.items[3])};
    // The old text must be gone afterwards, even when all items are blank.
    ZRHXC_STRING& target = nationalIn(20, true, u"old value");
    ZRHXC_STRING* result = nullptr;
    switch (c.join) {
    // The count is of the items after the first, so four items pass 3; a separator is not counted
    // either.
    case Join::Whole: result = zrhxNStrCatVA(&target, 3, i[0], i[1], i[2], i[3]); break;
    case Join::Strip: result = zrhxNStrCatStripVA(&target, 3, i[0], i[1], i[2], i[3]); break;
    case Join::Trim: result = zrhxNStrCatTrimVA(&target, 3, i[0], i[1], i[2], i[3]); break;
    case Join::Separated:
        result = zrhxNStrCatSepVA(&target, 3, &nationalOf(u", "), i[0], i[1], i[2], i[3]);
        break;
    }
    EXPECT_EQ(result, &target);
    EXPECT_EQ(target.curlen, static_cast<int64_t>(c.result.size()));  // never null
    EXPECT_EQ(textOf(target), c.result);
    EXPECT_TRUE(codes().empty());
}

// Only U+0020 is stripped, so tabs survive at the ends of items. In the separated row the blank
// and the null item bring no separator of their own: a, then the separator, then b.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListCaseTest,
    ::testing::Values(
        ListCase{"strip", Join::Strip, {u" a ", u"", nullptr, u" b"}, u"ab"},
        ListCase{"strip of blanks only", Join::Strip, {u"  ", nullptr, u"", u" "}, u""},
        ListCase{"strip keeps inner blanks and tabs", Join::Strip, {u" a b ", u"\tc ", u"d\t", u" "},
                 u"a b\tcd\t"},
        ListCase{"trim", Join::Trim, {u" a ", u"b  ", nullptr, u""}, u" ab"},
        ListCase{"trim of blanks only", Join::Trim, {u"   ", u" ", nullptr, u""}, u""},
        ListCase{"whole", Join::Whole, {u"a ", nullptr, u" b", u""}, u"a  b"},
        ListCase{"whole keeps blank items", Join::Whole, {u" ", u"", u"  ", nullptr}, u"   "},
        ListCase{"separated", Join::Separated, {u"a", u"   ", nullptr, u" b "}, u"a, b"},
        ListCase{"separated of blanks and nulls", Join::Separated, {u" ", nullptr, u"", u"  "}, u""},
        ListCase{"separated from a later first", Join::Separated, {nullptr, u"x ", u" y", u"z"},
                 u"x, y, z"}));

TEST_F(CatListTest, NoFurtherItemsJoinsTheFirstAlone) {
    ZRHXC_STRING& target = national(10, false);
    // No variadic argument follows a count of 0.
    EXPECT_EQ(textOf(*zrhxNStrCatVA(&target, 0, &nationalOf(u" a "))), u" a ");
    EXPECT_EQ(textOf(*zrhxNStrCatStripVA(&target, 0, &nationalOf(u" a "))), u"a");
    EXPECT_EQ(textOf(*zrhxNStrCatTrimVA(&target, 0, &nationalOf(u" a "))), u" a");
    // A single item takes no separator but is still stripped.
    EXPECT_EQ(textOf(*zrhxNStrCatSepVA(&target, 0, &nationalOf(u"-"), &nationalOf(u" a "))), u"a");
    zrhxNStrCatVA(&target, 0, &nullNational());
    EXPECT_EQ(target.curlen, 0);
}

TEST_F(CatListTest, SeparatorIsWholeAndANullOneCountsAsEmpty) {
    ZRHXC_STRING& target = national(20, true);
    // The items are stripped but the separator is not: its blanks on both sides stay.
    zrhxNStrCatSepVA(&target, 2, &nationalOf(u" - "), &nationalOf(u"a"), &nationalOf(u"b"), &nationalOf(u"c"));
    EXPECT_EQ(textOf(target), u"a - b - c");
    zrhxNStrCatSepVA(&target, 2, &nullNational(), &nationalOf(u"a "), &nationalOf(u" b"), &nationalOf(u"c"));
    EXPECT_EQ(textOf(target), u"abc");
    // A null pointer as separator works like a descriptor holding null.
    zrhxNStrCatSepVA(&target, 1, nullptr, &nationalOf(u"a"), &nationalOf(u"b"));
    EXPECT_EQ(textOf(target), u"ab");
}

TEST_F(CatListTest, AFixedTargetIsNotPaddedAndKeepsItsOtherUnits) {
    ZRHXC_STRING& target = national(10, false);
    zrhxNStrCatVA(&target, 1, &nationalOf(u"ab"), &nationalOf(u"c"));
    // The length is that of the join, not the maxlen of 10.
    EXPECT_EQ(target.curlen, 3);
    EXPECT_EQ(textOf(target), u"abc");
    EXPECT_EQ(std::u16string(target.s + 3, 7), u"#######");
}

TEST_F(CatListTest, JoinsAreCutAtTheCapacity) {
    ZRHXC_STRING& varying = national(3, true);
    // The first item alone overfills the target: abc is kept, and nothing of ef follows.
    zrhxNStrCatVA(&varying, 1, &nationalOf(u"abcd"), &nationalOf(u"ef"));
    EXPECT_EQ(textOf(varying), u"abc");
    EXPECT_EQ(varying.curlen, 3);
    ZRHXC_STRING& fixed = national(4, false);
    // ab and the separator fill all four units, so the separator stays at the end although no item
    // follows it.
    zrhxNStrCatSepVA(&fixed, 2, &nationalOf(u"--"), &nationalOf(u"ab"), &nationalOf(u"cd"), &nationalOf(u"ef"));
    EXPECT_EQ(textOf(fixed), u"ab--");
    EXPECT_EQ(fixed.s[4], u'#');
    EXPECT_TRUE(codes().empty());
}

// curlen is given beside the text because null (-1) and empty (0) both read as an empty text.
struct AppendCase {
    const char* name;
    bool strip;
    const char16_t* start;  // null: a null target
    const char16_t* item;   // null: a null item
    int64_t curlen;
    std::u16string_view result;
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendCaseTest : public CatListTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendCaseTest, AppendsToTheCurrentValue) {
    const AppendCase& c = GetParam();
    ZRHXC_STRING& target = national(10, true);
    // Without a start text the descriptor is left as created, which is null.
    if (c.start) put(target, c.start);
    // The local name hides the member function, hence the explicit this.
    ZRHXC_STRING* item = this->item(c.item);
    EXPECT_EQ(c.strip ? zrhxNStrAppendStrip(&target, item) : zrhxNStrAppendTrim(&target, item), &target);
    EXPECT_EQ(target.curlen, c.curlen);
    EXPECT_EQ(textOf(target), c.result);
}

// An append strips the item but never the target: ab and " c d " give 2 + 3 = 5 units, with the
// inner blank kept.
INSTANTIATE_TEST_SUITE_P(
    Steps, AppendCaseTest,
    ::testing::Values(AppendCase{"blanks to null stay null", true, nullptr, u"  ", -1, u""},
                      AppendCase{"x to null", true, nullptr, u"x", 1, u"x"},
                      AppendCase{"stripped to a value", true, u"ab", u" c d ", 5, u"abc d"},
                      AppendCase{"null item", true, u"ab", nullptr, 2, u"ab"},
                      AppendCase{"null item to null", true, nullptr, nullptr, -1, u""},
                      AppendCase{"empty to empty", true, u"", u"", 0, u""},
                      AppendCase{"trim keeps leading blanks", false, u"a", u"  b  ", 4, u"a  b"},
                      AppendCase{"trim of blanks to null", false, nullptr, u"   ", -1, u""},
                      AppendCase{"trim to null", false, nullptr, u" x ", 2, u" x"}));

// x = x || y: the first item may be the target itself.
TEST_F(CatListTest, TheTargetMayBeTheFirstItem) {
    // The first item lies in the buffer being written, so its text and length have to be taken
    // before the target is reset.
    ZRHXC_STRING& whole = nationalIn(20, true, u" a ");
    zrhxNStrCatVA(&whole, 1, &whole, &nationalOf(u"b"));
    EXPECT_EQ(textOf(whole), u" a b");
    // The kept text has to move from offset 2 to the front of its own buffer.
    ZRHXC_STRING& strip = nationalIn(20, false, u"  a ");
    zrhxNStrCatStripVA(&strip, 1, &strip, &nationalOf(u" b"));
    EXPECT_EQ(textOf(strip), u"ab");
    // The trimmed item takes two of three units, so only b of the second still fits.
    ZRHXC_STRING& trim = nationalIn(3, true, u" a ");
    zrhxNStrCatTrimVA(&trim, 1, &trim, &nationalOf(u"bc"));
    EXPECT_EQ(textOf(trim), u" ab");
    ZRHXC_STRING& separated = nationalIn(20, true, u" a ");
    zrhxNStrCatSepVA(&separated, 1, &nationalOf(u"-"), &separated, &nationalOf(u"b"));
    EXPECT_EQ(textOf(separated), u"a-b");
    // A blank target counts as a skipped item, so no separator comes before b.
    ZRHXC_STRING& blank = nationalIn(20, true, u"   ");
    zrhxNStrCatSepVA(&blank, 1, &nationalOf(u"-"), &blank, &nationalOf(u"b"));
    EXPECT_EQ(textOf(blank), u"b");
    // Index 77 has the blank 0x40, so C1 moves to the front and C2 follows it.
    ZRHXC_CHARSTRING& bytes = characterIn(77, 10, true, "\x40\xC1\x40");
    zrhxCStrCatStripVA(&bytes, 1, &bytes, &characterOf(77, "\xC2"));
    EXPECT_EQ(desctest::bytesOf(bytes), "\xC1\xC2");
}

TEST_F(CatListTest, AppendOfTheTargetToItself) {
    ZRHXC_STRING& target = nationalIn(10, true, u" ab ");
    // The item is stripped to ab, but the target keeps its own blanks: 4 + 2 = 6 units.
    zrhxNStrAppendStrip(&target, &target);
    EXPECT_EQ(textOf(target), u" ab ab");
    // The six units have no trailing blank to trim, and only their first four fit after
    // themselves.
    zrhxNStrAppendTrim(&target, &target);
    EXPECT_EQ(textOf(target), u" ab ab ab ");  // cut at maxlen 10
}

}  // namespace

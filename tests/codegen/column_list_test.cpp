// The chain of column records: order, indexes, sub-items, copied and
// normalised names and labels, the user pointers, skipped entries, and the
// owner's fields.
#include "column_fixture.h"

#include "hx3/vocabulary.h"

namespace {

using namespace columntest;
using ColumnList = ColumnTest;

TEST_F(ColumnList, AnEmptyListHasNoColumns) {
    owner.columnCount = 7;
    EXPECT_EQ(build({}), 0u);
    EXPECT_EQ(owner.columns, nullptr);
    EXPECT_EQ(owner.columnCount, 0);
    EXPECT_EQ(owner.userPointers, nullptr);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
    EXPECT_TRUE(sinkCodes().empty());
}

TEST_F(ColumnList, TwoColumnsWithThreeSubItemsUnderTheFirst) {
    int first = 0, second = 0;
    ASSERT_EQ(build({{2, u"id", ZRRK_INTEGER, 0, u"id", &first, 4, 11},
                     {3, u"x", ZRRK_DOUBLE, 0, u"", nullptr, 8, 21},
                     {3, u"y", 0, 20, u"", nullptr, 16, 22},
                     {3, u"z", ZRRK_VARCHAR, 0, u"", nullptr, 32, 23},
                     {2, u"name", ZRRK_WVARCHAR, 0, u"name", &second, 0x100000000LL, -1}}),
              0u);
    EXPECT_EQ(owner.columnCount, 2);
    auto cols = columns();
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0]->index, 0);
    EXPECT_EQ(cols[1]->index, 1);
    EXPECT_EQ(cols[0]->subCount, 3);
    EXPECT_EQ(cols[1]->subCount, 0);
    EXPECT_EQ(cols[1]->subItems, nullptr);
    EXPECT_EQ(cols[0]->size, 4u);
    EXPECT_EQ(cols[0]->extra, 11u);
    EXPECT_EQ(cols[1]->size, 0x100000000ULL);
    EXPECT_EQ(cols[1]->extra, 0xFFFFFFFFu);

    auto subs = subItems(cols[0]);
    ASSERT_EQ(subs.size(), 3u);
    const char16_t* names[] = {u"x", u"y", u"z"};
    const uint64_t sizes[] = {8, 16, 32};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(text(subs[i]->name), names[i]);
        EXPECT_EQ(subs[i]->nameLength, 1);
        EXPECT_EQ(subs[i]->size, sizes[i]);
        EXPECT_EQ(subs[i]->extra, 21u + i);
    }
    EXPECT_EQ(subs[1]->sqlType, ZRRK_DECIMAL);
    EXPECT_EQ(subs[1]->columnKind, 20);

    ASSERT_NE(owner.userPointers, nullptr);
    EXPECT_EQ(owner.userPointers[0], &first);
    EXPECT_EQ(owner.userPointers[1], &second);
    EXPECT_TRUE(sinkCodes().empty());
}

// Names are copied (only nameLength units of the source), terminated and
// normalised; labels are copied whole and normalised, their length not kept.
TEST_F(ColumnList, NamesAndLabelsAreNormalisedCopies) {
    std::u16string longer = u"ABCDEF";
    zrhxColumnSource entries[4]{};
    entries[0].kind = 2;
    entries[0].name = longer.data();
    entries[0].nameLength = 3;
    entries[0].label = u"Total Sum";
    entries[1].kind = 3;
    entries[1].name = u"\"Part\"";
    entries[1].nameLength = 6;
    entries[2].kind = 2;
    entries[2].name = u"\"Two Words\"";
    entries[2].nameLength = 11;
    entries[2].label = u"\"Quoted\"";
    ASSERT_EQ(zrhxBuildColumnList(&owner, entries, sink.handle()), 0u);
    EXPECT_EQ(longer, u"ABCDEF");

    auto cols = columns();
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(text(cols[0]->name), u"abc");
    EXPECT_EQ(cols[0]->nameLength, 3);
    EXPECT_EQ(text(cols[0]->label), u"total sum");
    auto subs = subItems(cols[0]);
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(text(subs[0]->name), u"part");
    EXPECT_EQ(subs[0]->nameLength, 4);
    // A quoted name that is no plain identifier keeps its quotes and is
    // lower-cased whole.
    EXPECT_EQ(text(cols[1]->name), u"\"two words\"");
    EXPECT_EQ(cols[1]->nameLength, 11);
    EXPECT_EQ(text(cols[1]->label), u"quoted");
}

// Entries of kinds other than 2 and 3 are passed over: no column, no index,
// no user pointer.
TEST_F(ColumnList, OtherKindsAreSkipped) {
    int a = 0, b = 0, skipped = 0;
    ASSERT_EQ(build({{1, u"one", 4, 0, u"", &skipped},
                     {2, u"a", 4, 0, u"", &a},
                     {4, u"four", 4, 0, u"", &skipped},
                     {3, u"sub", 4},
                     {7, u"seven", 4, 0, u"", &skipped},
                     {2, u"b", 4, 0, u"", &b}}),
              0u);
    auto cols = columns();
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(text(cols[0]->name), u"a");
    EXPECT_EQ(cols[0]->subCount, 1);
    EXPECT_EQ(text(cols[1]->name), u"b");
    EXPECT_EQ(cols[1]->index, 1);
    ASSERT_EQ(owner.columnCount, 2);
    EXPECT_EQ(owner.userPointers[0], &a);
    EXPECT_EQ(owner.userPointers[1], &b);
}

// Entries after the end entry are never read.
TEST_F(ColumnList, TheFirstEndEntryEndsTheList) {
    zrhxColumnSource entries[3]{};
    entries[0].kind = 2;
    entries[0].name = u"a";
    entries[0].nameLength = 1;
    entries[2].kind = 2;
    entries[2].name = u"after";
    entries[2].nameLength = 5;
    ASSERT_EQ(zrhxBuildColumnList(&owner, entries, nullptr), 0u);
    EXPECT_EQ(owner.columnCount, 1);
    EXPECT_EQ(columns().size(), 1u);
}

// A null label gives an empty label, a negative name length an empty name.
TEST_F(ColumnList, MissingLabelAndNegativeLengthGiveEmptyTexts) {
    zrhxColumnSource entries[2]{};
    entries[0].kind = 2;
    entries[0].name = u"abc";
    entries[0].nameLength = -3;
    entries[0].label = nullptr;
    ASSERT_EQ(zrhxBuildColumnList(&owner, entries, sink.handle()), 0u);
    ASSERT_EQ(owner.columnCount, 1);
    EXPECT_EQ(text(owner.columns->name), u"");
    EXPECT_EQ(owner.columns->nameLength, 0);
    EXPECT_EQ(text(owner.columns->label), u"");
}

// The records are zero but for the fields the builder sets.
TEST_F(ColumnList, UnsetFieldsAreZero) {
    ASSERT_EQ(build({{2, u"a", 4, 0, u"l", nullptr, 1, 2}, {3, u"s", 4, 0, u"", nullptr, 3, 4}}), 0u);
    const zrhxColumnDesc* c = owner.columns;
    EXPECT_EQ(c->next, nullptr);
    EXPECT_EQ(c->reserved0[0], 0u);
    EXPECT_EQ(c->reserved0[1], 0u);
    EXPECT_EQ(c->reserved1, 0u);
    EXPECT_EQ(c->reserved2, 0u);
    EXPECT_EQ(c->reserved3, 0u);
    const zrhxColumnSubDesc* s = c->subItems;
    EXPECT_EQ(s->next, nullptr);
    EXPECT_EQ(s->reserved0, 0u);
    EXPECT_EQ(s->reserved1[0], 0u);
    EXPECT_EQ(s->reserved1[1], 0u);
    EXPECT_EQ(s->reserved2, 0u);
}

}  // namespace

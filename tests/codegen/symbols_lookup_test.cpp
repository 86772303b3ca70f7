/*
 * Pins down how a symbol name is hashed, normalised in place and then looked up through a chain of
 * scopes. The first two tests call the hash and the normaliser directly; the rest go through the
 * fixture's find, which hands a raw name to zrhxSymLookup and expects the symbol stored under the
 * normalised form. The fixture's kernel counts allocations and can make them fail, so the tests
 * also see where a long name is copied. Its teardown demands that no block is still live after a
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "codegen/symbols.h"
#include "kernel/kernel.h"
#include "symbols_fixture.h"

namespace {

using codegentest::Scope;

// The expected values are literals, not results of a second hash routine, so a change of the
// algorithm fails here even if lookups still agree with themselves. The length passed is in UTF-16
// units, not bytes.
TEST(SymbolsHash, FixedValues) {
    struct {
        std::u16string name;
        uint32_t hash;
    } cases[] = {
        {u"", 0},
        {u"a", 3301},
        {u"abc", 3918397533u},
        {u"\u00e9x", 8639071},      // low byte before high byte
        {u"\u4e2d", 1611},
        {u"zzzzzzzzzz", 3397807186u},  // wraps around 2^32
    };
    for (const auto& c : cases)
        EXPECT_EQ(zrhxSymNameHash(c.name.data(), static_cast<int64_t>(c.name.size())), c.hash);
}

// The first unit picks the rule, and a quoted name loses its quotes only if the text inside could
// stand without them. So "Abc" in quotes goes from 5 units to 3, while "A B" in quotes keeps all 5
// and only changes case.
TEST(SymbolsNormalize, ByTheFirstUnit) {
    struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"ABC", u"abc"},
        {u"_Ab9", u"_ab9"},
        {u"'ABC'", u"'ABC'"},                 // apostrophe: unchanged
        {u"{ABC}", u"{ABC}"},                 // left brace: unchanged
        {u".", u"."},
        {u".ABC", u".abc"},
        {u".9AB", u".9AB"},                   // full stop then no letter: unchanged
        {u"..AB", u"..AB"},
        {u"9ABC", u"9ABC"},                   // other first units: unchanged
        {u"$AB", u"$AB"},
        {u"\"Abc\"", u"abc"},                 // plain quoted: unquoted, lower-cased
        {u"\"abc\"", u"abc"},
        {u"\"_\"", u"_"},
        {u"\"A_9\"", u"a_9"},
        {u"\"A B\"", u"\"a b\""},             // a blank: quotes kept, lower-cased
        {u"\"9A\"", u"\"9a\""},               // digit after the quote
        {u"\"__A\"", u"\"__a\""},             // two underscores after the quote
        {u"\"__\"", u"\"__\""},
        {u"\"_A\"", u"_a"},
        {u"\"AB", u"\"ab"},                   // not closed
        {u"\"\"", u"\"\""},                   // too short
        {u"\"", u"\""},
        {u"\u00c9T\u00c9", u"\u00c9T\u00c9"},  // a letter outside ASCII is no letter here
        {u"A\u00c9", u"a\u00e9"},              // but the whole name is lower-cased
    };
    for (const auto& c : cases) {
        // The two # units lie just past the length given to the normaliser, so a write beyond the
        // name shows up in the last check of the loop.
        std::u16string text = c.in + u"##";
        const int64_t n = zrhxSymNameNormalize(text.data(), static_cast<int64_t>(c.in.size()));
        // This one is an ASSERT because the checks below cut the text by these lengths and would
        // mean nothing if they differed.
        ASSERT_EQ(n, static_cast<int64_t>(c.out.size()));
        EXPECT_EQ(text.substr(0, static_cast<size_t>(n)), c.out);
        if (n < static_cast<int64_t>(c.in.size())) {  // the freed units become zero
            // Removing the quotes shortens a name by two units. For the quoted Abc, units 0 to 2
            // hold abc, units 3 and 4 must be zero, and the guard starts at 5.
            EXPECT_EQ(text.substr(c.out.size(), 2), std::u16string(2, u'\0'));
        }
        EXPECT_EQ(text.substr(c.in.size()), u"##");
    }
    EXPECT_EQ(zrhxSymNameNormalize(nullptr, 0), 0);
}

class SymbolsLookup : public ::testing::Test {
protected:
    // With outer left at 0 the search stays in the given scope; a non-zero value lets it go on to
    // the enclosing ones.
    zrhxSymbol* find(zrhxSymbolTable* scope, const std::u16string& name, int32_t outer = 0) {
        return zrhxSymLookup(scope, name.data(), static_cast<int64_t>(name.size()), outer);
    }
    // Runs after the locals of the test body are gone, so a name copy that a lookup forgot to free
    // fails the test that made it.
    void TearDown() override { EXPECT_EQ(kernel.liveBlocks(), 0u); }

    zrhost::Kernel kernel;
};

TEST_F(SymbolsLookup, FindsTheNormalisedName) {
    Scope scope;
    zrhxSymbol* abc = scope.add(u"abc");
    zrhxSymbol* quoted = scope.add(u"\"a b\"");
    zrhxSymbol* apos = scope.add(u"'Q'");
    zrhxSymbol* dot = scope.add(u".x");

    EXPECT_EQ(find(scope.table(), u"abc"), abc);
    EXPECT_EQ(find(scope.table(), u"ABC"), abc);
    EXPECT_EQ(find(scope.table(), u"\"Abc\""), abc);
    EXPECT_EQ(find(scope.table(), u"\"abc\""), abc);
    EXPECT_EQ(find(scope.table(), u"\"A B\""), quoted);
    // The stored name still has its quotes, because the blank forces them, so the bare text is a
    // different name.
    EXPECT_EQ(find(scope.table(), u"a b"), nullptr);
    EXPECT_EQ(find(scope.table(), u"'Q'"), apos);
    // Names that start with an apostrophe are not lower-cased, which makes them case-sensitive.
    EXPECT_EQ(find(scope.table(), u"'q'"), nullptr);
    EXPECT_EQ(find(scope.table(), u".X"), dot);
    EXPECT_EQ(find(scope.table(), u"abcd"), nullptr);
    EXPECT_EQ(find(scope.table(), u"ab"), nullptr);
    EXPECT_EQ(find(scope.table(), u""), nullptr);
}

TEST_F(SymbolsLookup, ComparesHashLengthAndTextAndTakesTheFirstInTheBucket) {
    Scope scope(1);  // every symbol in one bucket
    zrhxSymbol* first = scope.add(u"dup");
    scope.add(u"dup");
    zrhxSymbol* other = scope.add(u"pud");
    // Two symbols share this name, hash and bucket; the one added first wins.
    EXPECT_EQ(find(scope.table(), u"DUP"), first);
    EXPECT_EQ(find(scope.table(), u"pud"), other);

    // A symbol whose stored hash is wrong is never found.
    other->hash ^= 1;
    EXPECT_EQ(find(scope.table(), u"pud"), nullptr);
    // Same hash and length, other text: no match.
    zrhxSymbol* fake = scope.add(u"zzz");
    // Gives zzz the hash of abc. With one bucket and equal lengths, only the comparison of the
    // text can still tell the two apart.
    fake->hash = zrhxSymNameHash(u"abc", 3);
    EXPECT_EQ(find(scope.table(), u"abc"), nullptr);
}

// The scopes are chained inner, middle, outermost, with different bucket counts, so a bucket
// number worked out for one scope can't simply be reused in the next.
TEST_F(SymbolsLookup, OuterScopesOnlyWhenAsked) {
    Scope outermost;
    Scope middle(4, outermost.table());
    Scope inner(2, middle.table());
    zrhxSymbol* far = outermost.add(u"far");
    zrhxSymbol* shadowOuter = outermost.add(u"x");
    zrhxSymbol* shadowInner = inner.add(u"x");

    EXPECT_EQ(find(inner.table(), u"FAR", 0), nullptr);
    EXPECT_EQ(find(inner.table(), u"FAR", 1), far);
    // Both inner and outermost hold x; the search starts at the inner end, so the nearer symbol
    // hides the farther one.
    EXPECT_EQ(find(inner.table(), u"x", 1), shadowInner);
    EXPECT_EQ(find(middle.table(), u"x", 0), nullptr);
    // Any non-zero value asks for the outer scopes, not just 1.
    EXPECT_EQ(find(middle.table(), u"x", 7), shadowOuter);
    EXPECT_EQ(find(inner.table(), u"none", 1), nullptr);
}

TEST_F(SymbolsLookup, EmptyNameAndDegenerateScopes) {
    Scope scope;
    zrhxSymbol* empty = scope.add(u"");
    EXPECT_EQ(find(scope.table(), u""), empty);
    // A null text counts as the empty name, even though the length says 5.
    EXPECT_EQ(zrhxSymLookup(scope.table(), nullptr, 5, 0), empty);
    EXPECT_EQ(zrhxSymLookup(nullptr, u"abc", 3, 1), nullptr);

    // A zeroed table has no bucket to look in. The search must pass over it to the enclosing scope
    // when asked, and must give null when not.
    zrhxSymbolTable noBuckets{};
    Scope outer;
    zrhxSymbol* x = outer.add(u"x");
    noBuckets.enclosing = outer.table();
    EXPECT_EQ(zrhxSymLookup(&noBuckets, u"x", 1, 1), x);
    EXPECT_EQ(zrhxSymLookup(&noBuckets, u"x", 1, 0), nullptr);
}

TEST_F(SymbolsLookup, LongNamesAreCopiedThroughTheScopesAllocatorAndFreed) {
    zrPool* pool = kernel.createPool("scope");
    // This scope has no pool, so the lookups that start at inner work only if the copy is taken
    // from inner's pool.
    Scope outer(8, nullptr, nullptr);  // the copy comes from the scope of the call
    Scope inner(8, outer.table(), pool);

    const std::u16string stored(2000, u'n');
    zrhxSymbol* longName = outer.add(stored);
    const std::u16string asked = std::u16string(1, u'"').append(1998, u'N').append(1, u'"');
    ASSERT_EQ(asked.size(), 2000u);

    // 2000 units of which the quotes go: the unquoted name is one of 1998.
    zrhxSymbol* unquoted = outer.add(std::u16string(1998, u'n'));
    // Taken after the symbols above are in place; from here on the counter should rise by one for
    // each long lookup.
    const uint64_t before = kernel.allocations();
    EXPECT_EQ(find(inner.table(), asked, 1), unquoted);
    // One copy serves the search of both scopes, and it is freed again before the lookup returns.
    EXPECT_EQ(kernel.allocations(), before + 1);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);

    EXPECT_EQ(find(inner.table(), std::u16string(2000, u'N'), 1), longName);
    EXPECT_EQ(kernel.allocations(), before + 2);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);

    // 1023 units stay on the stack, 1024 do not.
    Scope plain(8, nullptr, pool);
    zrhxSymbol* n1023 = plain.add(std::u16string(1023, u'k'));
    zrhxSymbol* n1024 = plain.add(std::u16string(1024, u'k'));
    EXPECT_EQ(find(plain.table(), std::u16string(1023, u'K')), n1023);
    EXPECT_EQ(kernel.allocations(), before + 2);
    EXPECT_EQ(find(plain.table(), std::u16string(1024, u'K')), n1024);
    EXPECT_EQ(kernel.allocations(), before + 3);
    EXPECT_EQ(kernel.liveBlocks(pool), 0u);
    zrRelease(pool);
}

TEST_F(SymbolsLookup, ALongNameThatCannotBeCopiedFindsNothing) {
    zrPool* pool = kernel.createPool("scope");
    Scope outer(8, nullptr, pool);
    Scope scope(8, outer.table(), pool);
    const std::u16string asked(1500, u'q');
    scope.add(asked);
    // Symbols of the empty name, here and outside, must not answer instead.
    scope.add(u"");
    outer.add(u"");
    outer.add(asked);
    for (int32_t outward : {0, 1}) {
        // The copy of the 1500 units fails here. Were the failed copy treated as an empty text,
        // the symbol of the empty name would be returned.
        kernel.failAllocation(1);
        EXPECT_EQ(find(scope.table(), asked, outward), nullptr) << outward;
        kernel.failAllocation(0);
        EXPECT_EQ(kernel.liveBlocks(pool), 0u);
    }
    // With memory the same lookup finds the name.
    EXPECT_NE(find(scope.table(), asked), nullptr);

    // A scope without an allocator cannot copy either.
    Scope noPool;
    // The same trap as above: a wrong fall-back to the empty name would find this symbol.
    noPool.add(u"");
    noPool.add(asked);
    EXPECT_EQ(find(noPool.table(), asked), nullptr);
    zrRelease(pool);
}

TEST_F(SymbolsLookup, TheGivenNameIsNotChanged) {
    Scope scope;
    zrhxSymbol* abc = scope.add(u"abc");
    // The caller's own buffer goes to the lookup. Normalising in it would leave abc and two zero
    // units, so even a short name has to be worked on in a copy.
    std::u16string name = u"\"ABC\"";
    EXPECT_EQ(find(scope.table(), name), abc);
    EXPECT_EQ(name, u"\"ABC\"");
}

}  // namespace

// Inputs the fuzz programs found, kept as plain tests of what they now do.
#include <cstdint>
#include <cstring>

#include "patscan/find_fixture.h"

namespace zrtest {
namespace {

using zrhost::Session;

// A constructor whose second expression string cannot be allocated used to
// release the first, never taken into use, through its empty operation table.
TEST_F(FindTest, AConstructorThatFailsPartWayEndsTheInstanceCleanly) {
    for (uint64_t nth : {1u, 2u}) {
        SCOPED_TRACE(nth);
        if (nth == 2) {
            instance = client->createInstance();
            ASSERT_NE(instance, nullptr);
            clearReports();
        }
        session.kernel().failAllocation(nth);
        construct();
        session.kernel().failAllocation(0);
        EXPECT_EQ(session.instances().liveInstances(), 0);
        EXPECT_EQ(reports(), (decltype(reports()){{"reportAlt", 0x817FF2B8}}));
        EXPECT_EQ(session.instances().leakedAtEnd(), 0u);
    }
}

// The lowest offset has no offset before it: refused as any offset below 1.
TEST_F(FindTest, TheLowestOffsetIsRefusedLikeAnyOffsetBelowOne) {
    ASSERT_EQ(construct("/a/"), 0u);
    _HX3String* subject = text("aaa");
    for (int64_t offset : {int64_t{0}, int64_t{-1}, INT64_MIN}) {
        SCOPED_TRACE(offset);
        clearReports();
        EXPECT_EQ(match(subject, offset), 0);
        EXPECT_EQ(status, failStatus());
        EXPECT_EQ(reports(), (decltype(reports()){{"report", 0x927FF80B}}));
    }
    EXPECT_EQ(match(subject, INT64_MAX), -2);
    EXPECT_EQ(status, 4);
}

// A CHAR of an odd number of bytes that takes UTF-16 holds half a unit at
// its end: blank filling and padding write it as zero, never leave it stale.
TEST_F(FindTest, HalfAUnitAtTheEndOfAUtf16CharIsZero) {
    struct Case {
        const char* what;
        int32_t cei;
        const char* bytes;  // null: the value becomes missing
        size_t length;
        const char* expected;
        size_t expectedLength;
    };
    const Case cases[] = {
        {"set missing", 20, nullptr, 0, " \0 \0 \0 \0 \0 \0 \0 \0\0", 17},
        {"padded", 25, "g\0", 2, "g\0 \0 \0 \0 \0 \0 \0 \0\0", 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _HX3String* s = session.newString(c.cei, 17, HX3STR_ADAPTIVE);
        ASSERT_NE(s->s, nullptr);
        std::memset(s->s, 0xBE, static_cast<size_t>(s->alloclen));  // what a stale buffer might hold
        uint32_t rc = c.bytes ? s->ops->assignBytes(c.bytes, static_cast<int64_t>(c.length), 25, s)
                              : s->ops->assignWide(nullptr, -1, s);
        EXPECT_EQ(rc, 0u);
        EXPECT_EQ(s->cei, 25);
        ASSERT_EQ(s->curlen, static_cast<int64_t>(c.expectedLength));
        EXPECT_EQ(Session::bytesOf(s), std::string(c.expected, c.expectedLength));
        EXPECT_EQ(s->ops->validate(s), 1);
        session.freeString(s);
    }
}

}  // namespace
}  // namespace zrtest

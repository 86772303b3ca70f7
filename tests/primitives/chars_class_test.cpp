// The classifiers' edge cases, and the loading of zrnlsudb that the
// services' class test needs.
#include <thread>

#include "chars_fixture.h"

namespace charstest {
namespace {

class CharsClass : public CharsTest {};

// Both expectations stand side by side in a row. The line separator under print is the only row
// where they differ.
struct ClassCase {
    const char* what;
    int32_t (*function)(uint32_t);
    // May be wider than a unit. 0x1D7CE is a digit as a full code point, but cut to 16 bits it is
    // U+D7CE, which is not, so 0 is expected.
    uint32_t value;
    int32_t without;  // without national-language services
    int32_t with;     // with them
};

TEST_F(CharsClass, EdgeCasesInBothModes) {
    const ClassCase cases[] = {
        {"Arabic-Indic zero is a digit", zrWIsDigit, 0x0660, 1, 1},
        {"line separator is printable by the table only", zrWIsPrint, 0x2028, 1, 0},
        {"paragraph separator is a control by both", zrWIsCntrl, 0x2029, 1, 1},
        {"full-width A is a hex digit", zrWIsXDigit, 0xFF21, 1, 1},
        {"full-width small f is a hex digit", zrWIsXDigit, 0xFF46, 1, 1},
        {"full-width G is not", zrWIsXDigit, 0xFF27, 0, 0},
        {"G is not a hex digit", zrWIsXDigit, u'G', 0, 0},
        {"9 is a hex digit", zrWIsXDigit, u'9', 1, 1},
        {"Arabic-Indic nine is a hex digit", zrWIsXDigit, 0x0669, 1, 1},
        {"only the low 16 bits: U+D7CE", zrWIsDigit, 0x1D7CE, 0, 0},
        {"only the low 16 bits: U+0041", zrWIsUpper, 0x70041, 1, 1},
        {"space is printable", zrWIsPrint, u' ', 1, 1},
        {"space is not graphic", zrWIsGraph, u' ', 0, 0},
        {"tab is a control", zrWIsCntrl, u'\t', 1, 1},
        {"tab is not printable", zrWIsPrint, u'\t', 0, 0},
        {"private use is graphic", zrWIsGraph, 0xE000, 1, 1},
        {"private use is not printable", zrWIsPrint, 0xE000, 0, 0},
        {"no-break space is printable", zrWIsPrint, 0x00A0, 1, 1},
        {"no-break space is not graphic", zrWIsGraph, 0x00A0, 0, 0},
        {"soft hyphen is a control", zrWIsCntrl, 0x00AD, 1, 1},
        {"U+01C5 is a letter but neither case", zrWIsAlpha, 0x01C5, 1, 1},
        {"U+01C5 is not upper", zrWIsUpper, 0x01C5, 0, 0},
        {"U+01C5 is not lower", zrWIsLower, 0x01C5, 0, 0},
        {"CJK ideograph is a letter", zrWIsAlnum, 0x4E00, 1, 1},
        {"Devanagari digit is alphanumeric", zrWIsAlnum, 0x0966, 1, 1},
        {"surrogate is no letter", zrWIsAlpha, 0xD800, 0, 0},
        {"surrogate is not printable", zrWIsPrint, 0xDC00, 0, 0},
        {"underscore is punctuation", zrWIsPunct, u'_', 1, 1},
        {"dollar is not punctuation", zrWIsPunct, u'$', 0, 0},
        {"inverted question mark is punctuation", zrWIsPunct, 0x00BF, 1, 1},
        {"unassigned U+0378 is not printable", zrWIsPrint, 0x0378, 0, 0},
        {"DEL is a control", zrWIsCntrl, 0x7F, 1, 1},
    };
    // The mode is switched twice for every row, so a classifier has to look for the services on
    // each call. One that remembered the mode of its first call would fail here.
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.what);
        withoutServices();
        EXPECT_EQ(c.function(c.value), c.without);
        withServices();
        EXPECT_EQ(c.function(c.value), c.with);
    }
}

// The results are ignored, since only the counters and the empty handle matter. The database is
// loaded on the first unit that needs the services, not when they are installed.
TEST_F(CharsClass, AsciiNeverAsksTheServicesNorLoadsTheDatabase) {
    withServices();
    for (uint32_t c = 0; c < 0x80; ++c) {
        zrWIsAlpha(c);
        zrWIsXDigit(c);
        zrWIsGraph(c);
    }
    EXPECT_EQ(nls.calls(), 0);
    EXPECT_EQ(kernel.loads("zrnlsudb"), 0);
    EXPECT_EQ(nls.base.udb, nullptr);
}

TEST_F(CharsClass, TheDatabaseIsLoadedOnceAndKeptInTheServicesObject) {
    withServices();
    EXPECT_EQ(zrWIsAlpha(0x00C0), 1);
    ASSERT_NE(nls.base.udb, nullptr);
    // Remembered to show that later calls, also from other classifiers, reuse this handle and do
    // not replace it.
    void* handle = nls.base.udb;
    EXPECT_EQ(zrWIsDigit(0x0660), 1);
    EXPECT_EQ(zrWIsXDigit(0x0661), 1);
    EXPECT_EQ(nls.base.udb, handle);
    EXPECT_EQ(kernel.loads("zrnlsudb"), 1);
    // One call for each of the three units above ASCII. U+0661 is not a hex letter, so zrWIsXDigit
    // has to ask as well.
    EXPECT_EQ(nls.classCalls, 3);
    EXPECT_EQ(nls.classCallsWithoutUdb, 0);
}

// A missing database does not change the answer for these letters: the services are asked with a
// null handle. The failure is not remembered either, so the next call tries the load again.
TEST_F(CharsClass, AFailedLoadStillAsksTheServicesAndIsTriedAgain) {
    withServices();
    kernel.failLoad("zrnlsudb", true);
    EXPECT_EQ(zrWIsAlpha(0x00C0), 1);
    EXPECT_EQ(zrWIsAlpha(0x00C1), 1);
    EXPECT_EQ(nls.base.udb, nullptr);
    EXPECT_EQ(nls.classCalls, 2);
    // Two attempts were made by now, yet the count is 0, because failed loads are not counted.
    EXPECT_EQ(kernel.loads("zrnlsudb"), 0);
    kernel.failLoad("zrnlsudb", false);
    EXPECT_EQ(zrWIsAlpha(0x00C2), 1);
    EXPECT_NE(nls.base.udb, nullptr);
    EXPECT_EQ(kernel.loads("zrnlsudb"), 1);
}

TEST_F(CharsClass, ThreadsThatRaceForTheDatabaseLeaveExactlyOneHandle) {
    withServices();
    constexpr int kThreads = 8;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // A start gate, new in each round. The threads spin until all eight have arrived, so that
        // their first calls meet while the handle is still null.
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&ready] {
                ++ready;
                while (ready < kThreads) std::this_thread::yield();
                // All 64 units are above ASCII, so each call asks the services and needs the
                // handle.
                for (uint32_t c = 0x00C0; c < 0x0100; ++c) zrWIsAlpha(c);
            });
        }
        // The handle and the counters are read only after every thread has ended.
        for (auto& thread : threads) thread.join();
        ASSERT_NE(nls.base.udb, nullptr);
        // Every load but the published one was released again.
        EXPECT_EQ(kernel.liveExtensions(), 1);
        // Several threads may load at once, but one handle is kept. With three loads, two must
        // have been released, and 3 - 2 = 1.
        EXPECT_EQ(kernel.loads("zrnlsudb") - kernel.releases("zrnlsudb"), 1);
        // The test gives up the kept handle itself and clears the pointer, so the next round
        // starts with loads and releases equal and has to load again. With the pointer left in
        // place, later rounds would use a released handle and never race.
        zrRelease(nls.base.udb);
        nls.base.udb = nullptr;
    }
    EXPECT_EQ(nls.classCallsWithoutUdb, 0);
}

TEST_F(CharsClass, TheDatabaseIsLoadedThroughTheServicesOwnKernelTable) {
    // The runtime's global table has no zrnlsudb; the services' table has.
    zrhost::Kernel other;
    // The services are hung into the second kernel's table, which becomes the global one. A load
    // that went through the global table would be looked for in other, so the two counters below
    // tell which table was used.
    hx3::setKernel(other.table());
    other.mutableTable()->nls = &nls.base;
    EXPECT_EQ(zrWIsAlpha(0x00C0), 1);
    EXPECT_EQ(kernel.loads("zrnlsudb"), 1);
    EXPECT_EQ(other.loads("zrnlsudb"), 0);
    // The second kernel is local to this test, so the services are detached and the fixture's
    // table is made global again before it is destroyed. The checks above are EXPECTs, which do
    // not leave the test on failure, so this still runs.
    other.mutableTable()->nls = nullptr;
    hx3::setKernel(kernel.table());
}

}  // namespace
}  // namespace charstest

// The deferred warnings reported at program end: which programs report
// them, the order of the variables and the message of each kind of program.
#include <string>
#include <vector>

#include "status_fixture.h"

namespace statustest {
namespace {

// A table of deferred warnings with the entries of each bucket in order.
class Deferred {
public:
    // Builds the chains by keeping a pointer to the slot that the next entry goes into: first the
    // bucket head, then the next field of the last entry. An empty bucket keeps its null head. The
    // end of a chain is never written here; it relies on the new entry starting out with a null
    // next.
    explicit Deferred(std::vector<std::vector<zrhxStatusVariable*>> buckets) : heads_(buckets.size(), nullptr) {
        for (size_t b = 0; b < buckets.size(); ++b) {
            zrhxDeferredEntry** link = &heads_[b];
            for (zrhxStatusVariable* v : buckets[b]) {
                // A deque leaves existing elements in place when it grows at the end. In a vector
                // the heads and the link pointer could be left dangling.
                zrhxDeferredEntry& e = entries_.emplace_back();
                e.variable = v;
                *link = &e;
                link = &e.next;
                ++table_.entryCount;
            }
        }
        // The table borrows the array of heads, so heads_ must not be resized after this and the
        // Deferred must outlive each report that uses it.
        table_.buckets = heads_.data();
        table_.bucketCount = static_cast<int32_t>(heads_.size());
    }
    zrhxDeferredTable* table() { return &table_; }

private:
    zrhxDeferredTable table_{};
    std::vector<zrhxDeferredEntry*> heads_;
    std::deque<zrhxDeferredEntry> entries_;
};

class DeferredWarningsTest : public StatusTest {
protected:
    void SetUp() override {
        // The base set-up makes the program, and zrhx() needs it below.
        StatusTest::SetUp();
        programName.text = const_cast<char16_t*>(u"Payroll");
        programName.length = 7;
        zrhx()->name = &programName;
    }
    void report() { zrhxReportDeferredWarnings(zrhx(), program->root()); }

    zrStringObject programName{};
};

TEST_F(DeferredWarningsTest, EveryVariableIsReportedInBucketAndChainOrder) {
    // Bucket 1 is empty and has to be stepped over, and b is listed although its count is 0. The
    // closing hash of a# and d# is left out of the message.
    Deferred deferred({{variable(u"a#", 2), variable(u"b", 0)}, {}, {variable(u"c", 7)}, {variable(u"d#", 1)}});
    zrhx()->deferredWarnings = deferred.table();
    deferWarnings(true);
    report();
    EXPECT_EQ(reported(), (std::vector<std::string>{"0x817FF14D 2 'a'", "0x817FF14D 0 'b'", "0x817FF14D 7 'c'",
                                                    "0x817FF14D 1 'd'"}));
}

TEST_F(DeferredWarningsTest, PackageAndThreadProgramsNameThemselves) {
    const struct {
        int32_t tableType;
        std::vector<std::string> expected;
    } cases[] = {
        {ZRHX_TableType_Package, {"0x817FF14E 3 'qty' 'package' 'Payroll'", "0x817FF14E 1 'rate' 'package' 'Payroll'"}},
        {ZRHX_TableType_Thread, {"0x817FF14E 3 'qty' 'thread' 'Payroll'", "0x817FF14E 1 'rate' 'thread' 'Payroll'"}},
        {ZRHX_TableType_DataProgram, {"0x817FF14D 3 'qty'", "0x817FF14D 1 'rate'"}},
        {ZRHX_TableType_None, {"0x817FF14D 3 'qty'", "0x817FF14D 1 'rate'"}},
    };
    Deferred deferred({{variable(u"qty#", 3)}, {variable(u"rate", 1)}});
    zrhx()->deferredWarnings = deferred.table();
    deferWarnings(true);
    for (const auto& c : cases) {
        // The same table serves all four kinds, so reporting must leave entries and counts as they
        // were; only the log starts afresh.
        program->log().clear();
        zrhx()->tableType = c.tableType;
        report();
        EXPECT_EQ(reported(), c.expected) << c.tableType;
    }
    // The kind of program is passed as a NUL-terminated text, the program's
    // name with its length.
    program->log().clear();
    zrhx()->tableType = ZRHX_TableType_Thread;
    // The new text has 8 units but the length is still 7, so the final 2 must not show up.
    programName.text = const_cast<char16_t*>(u"Payroll2");
    report();
    EXPECT_EQ(reported()[0], "0x817FF14E 3 'qty' 'thread' 'Payroll'");
}

TEST_F(DeferredWarningsTest, NothingIsReportedUnlessDeferredModeIsOnAndTheTableHoldsEntries) {
    Deferred full({{variable(u"a", 1)}});
    // Two buckets without entries: the table exists, but its entry count is 0.
    Deferred none({{}, {}});
    deferWarnings(false);
    zrhx()->deferredWarnings = full.table();
    report();
    EXPECT_TRUE(reported().empty());

    deferWarnings(true);
    zrhx()->options[6] = 0xFF;  // other option bits do not stand in for it
    zrhx()->deferredWarnings = nullptr;
    report();
    zrhx()->deferredWarnings = none.table();
    report();
    EXPECT_TRUE(reported().empty());

    // The entry count decides, whatever the buckets hold.
    full.table()->entryCount = 0;
    zrhx()->deferredWarnings = full.table();
    report();
    EXPECT_TRUE(reported().empty());
}

TEST_F(DeferredWarningsTest, AProgramWithoutANameReportsAnEmptyOne) {
    Deferred deferred({{variable(u"v", 4)}});
    zrhx()->deferredWarnings = deferred.table();
    zrhx()->tableType = ZRHX_TableType_Package;
    // The message keeps its four arguments; a missing name turns into an empty text instead of
    // being dropped.
    zrhx()->name = nullptr;
    deferWarnings(true);
    report();
    EXPECT_EQ(reported(), (std::vector<std::string>{"0x817FF14E 4 'v' 'package' ''"}));
}

}  // namespace
}  // namespace statustest

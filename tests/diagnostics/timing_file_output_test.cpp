// The recording file-output extension that the timing tests write through.
#include <string>
#include <vector>

#include "timing_fixture.h"
#include "zr/stream.h"

namespace timingtest {
namespace {

using FileOutputTest = TimingTest;

// Exercises the recording extension itself, so that the timing tests can rely on its records and
// counters. A stream is created through the kernel table, written, closed and released in that
// order, and steps out of order are counted. Records are grouped by file reference rather than by
// stream. This helper opens a file for writing with a record length of 80 and gives null when no
// stream is made; its parameter blocks live only for the duration of the call.
zrStream* openFile(const zrKernelTable* table, const char16_t* fileRef, uint64_t units) {
    const zrFileOutputParams file{fileRef, units, ZR_FILEIO_MODE_WRITE, 0, 80, 0};
    const zrExtInstanceParams parameters{u"zrfileio", 8, &file, 0, 0};
    return zrCreateExtInstance(table, &parameters);
}

TEST_F(FileOutputTest, RecordsAreKeptPerFileReferenceInWriteOrder) {
    zrStream* a = openFile(kernel.table(), u"one", 3);
    zrStream* b = openFile(kernel.table(), u"two", 3);
    zrStream* again = openFile(kernel.table(), u"one", 3);
    ASSERT_TRUE(a && b && again);
    EXPECT_EQ(zrStreamWrite(a, u"first", 5, 1), 0u);
    // The length rules, not the terminator: 3 units of other are kept as oth.
    EXPECT_EQ(zrStreamWrite(b, u"other", 3, 1), 0u);
    EXPECT_EQ(zrStreamWrite(again, u"second", 6, 0), 0u);
    // A null text of length 0 is still a record, an empty one.
    EXPECT_EQ(zrStreamWrite(a, nullptr, 0, 1), 0u);
    for (zrStream* s : {a, b, again}) {
        EXPECT_EQ(zrStreamClose(s), 0u);
        zrRelease(s);
    }
    EXPECT_EQ(files.texts(u"one"), (std::vector<std::u16string>{u"first", u"second", u""}));
    EXPECT_EQ(files.texts(u"two"), (std::vector<std::u16string>{u"oth"}));
    EXPECT_EQ(files.records(u"one")[1].flags, 0u);
    EXPECT_EQ(files.openings().size(), 3u);
    EXPECT_EQ(files.openings()[0].recordLength, 80u);
    EXPECT_EQ(kernel.loads("zrfileio"), 3);
    EXPECT_EQ(kernel.releases("zrfileio"), 3);
}

TEST_F(FileOutputTest, FailuresAndMisuseAreCounted) {
    files.failCreation(true);
    EXPECT_EQ(openFile(kernel.table(), u"f", 1), nullptr);
    // A refused creation is listed among the openings too, marked as not made.
    EXPECT_FALSE(files.openings().back().made);
    files.failCreation(false);

    zrStream* s = openFile(kernel.table(), u"f", 1);
    ASSERT_NE(s, nullptr);
    // Only the second write fails, with the status given here. Its text is not kept, but the write
    // is counted, so 3 writes leave 2 records.
    files.failWriteAt(2, 0x1234);
    EXPECT_EQ(zrStreamWrite(s, u"a", 1, 1), 0u);
    EXPECT_EQ(zrStreamWrite(s, u"b", 1, 1), 0x1234u);
    EXPECT_EQ(zrStreamWrite(s, u"c", 1, 1), 0u);
    EXPECT_EQ(files.texts(u"f"), (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_EQ(files.writes(), 3u);
    zrStreamClose(s);
    EXPECT_NE(zrStreamWrite(s, u"d", 1, 1), 0u);
    zrStreamClose(s);
    // The write after the close is one misuse, the second close the other.
    EXPECT_EQ(files.misuses(), 2);
    zrRelease(s);

    zrStream* open = openFile(kernel.table(), u"g", 1);
    zrRelease(open);
    EXPECT_EQ(files.releasedOpen(), 1);
    // Without this the fixture's checks at the end would fail on the misuse made here on purpose.
    files.forgetMisuse();
    EXPECT_EQ(files.releasedOpen(), 0);
}

TEST_F(FileOutputTest, AKernelWithoutTheServiceGivesNoStream) {
    kernel.mutableTable()->createExtInstance = nullptr;
    EXPECT_EQ(openFile(kernel.table(), u"f", 1), nullptr);
    EXPECT_EQ(zrCreateExtInstance(nullptr, nullptr), nullptr);
    // Puts the service back into the table, so the null result that follows comes from the missing
    // parameters alone.
    files.install();
    EXPECT_EQ(zrCreateExtInstance(kernel.table(), nullptr), nullptr);
    EXPECT_TRUE(files.openings().empty());
}

}  // namespace
}  // namespace timingtest

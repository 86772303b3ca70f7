// Where a PUT line goes: the PUT logger, the log writer and the PUT file
// record, a blank for an empty line, a destination descriptor instead of all
// of them, and nothing at all without a log writer.
#include "put_fixture.h"

namespace puttest {
namespace {

using desctest::textOf;

// Drives zrhxPut and reads back where the line went: the logger's lines and formats, the writer's
// prints and flushes, and the writes to the PUT file. The formatting arguments are pieces of text,
// each with its length and values, closed by a null pointer. Without a destination the finished
// line goes out to the sinks; with one it lands in the descriptor and the sinks stay untouched.
// Tests that need the PUT file call withFile() before the first put.
TEST_F(PutTest, ALineGoesToTheLoggerTheWriterAndThePutFile) {
    withFile();
    zrhxPut(zrhx(), gcb(), nullptr, u"x=%d;", 5, 42, 0, nullptr);
    EXPECT_EQ(logged(), (std::vector<std::string>{"4|748|zrhxl|x=42;"}));
    ASSERT_EQ(putLogger().formats().size(), 1u);
    // The finished line travels as an argument of %.*s, so a percent sign inside it is not read as
    // a format again.
    EXPECT_EQ(putLogger().formats()[0].format, u"%.*s");
    EXPECT_EQ(putLogger().formats()[0].formatLength, 0);
    ASSERT_EQ(writer.prints().size(), 1u);
    EXPECT_EQ(writer.prints()[0].first, 0u);
    EXPECT_EQ(writer.prints()[0].format, u"%.*s");
    EXPECT_EQ(writer.prints()[0].formatLength, 4);
    EXPECT_EQ(printed(), (std::vector<std::string>{"x=42;"}));
    EXPECT_EQ(writer.flushes(), 1);
    // A record is three writes: the byte count in decimal, a newline, then the text. Here x=42;
    // has 5 bytes.
    EXPECT_EQ(file.writes(), (std::vector<std::string>{"5", "\n", "x=42;"}));
    EXPECT_EQ(file.handles(), (std::vector<void*>(3, &hostMarker)));
    EXPECT_TRUE(codes().empty());
}

TEST_F(PutTest, ThePutRecordCountsTheBytesOfTheCommonEncoding) {
    withFile();
    const std::u16string text = u"\u00e9t\u00e9 \u20ac10 and more text";
    zrhxPut(zrhx(), gcb(), nullptr, u"%s", 2, text.data(), static_cast<int64_t>(text.size()), nullptr);
    // The count is of UTF-8 bytes, not UTF-16 units: the 21 units become 25 bytes, as each
    // accented letter takes 2 and the euro sign 3. The literal is split so that the hex escape
    // does not swallow the digits 10.
    const std::string bytes = "\xc3\xa9t\xc3\xa9 \xe2\x82\xac" "10 and more text";
    EXPECT_EQ(file.writes(), (std::vector<std::string>{std::to_string(bytes.size()), "\n", bytes}));
    EXPECT_EQ(printed(), (std::vector<std::string>{utf8(text)}));
}

TEST_F(PutTest, WithoutAPutFileOnlyTheLoggerAndTheWriterHaveTheLine) {
    zrhxPut(zrhx(), gcb(), nullptr, u"abc", 3, nullptr);
    EXPECT_EQ(logged(), (std::vector<std::string>{"4|748|zrhxl|abc"}));
    EXPECT_EQ(printed(), (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(file.writes().empty());
}

TEST_F(PutTest, AnEmptyLineIsOneBlankAndNoRecord) {
    withFile();
    zrhxPut(zrhx(), gcb(), nullptr, u"%b%t", 4, nullptr, nullptr);
    EXPECT_EQ(logged(), (std::vector<std::string>{"4|776|zrhxl| "}));
    ASSERT_EQ(putLogger().formats().size(), 1u);
    // The blank is itself the format, with length 1 and no argument, unlike a line with text.
    EXPECT_EQ(putLogger().formats()[0].format, u" ");
    EXPECT_EQ(putLogger().formats()[0].formatLength, 1);
    ASSERT_EQ(writer.prints().size(), 1u);
    EXPECT_EQ(writer.prints()[0].format, u" ");
    EXPECT_EQ(writer.prints()[0].formatLength, 1);
    EXPECT_EQ(printed(), (std::vector<std::string>{" "}));
    EXPECT_EQ(writer.flushes(), 1);
    EXPECT_TRUE(file.writes().empty());
}

TEST_F(PutTest, ALoggerBelowTheLevelIsSkippedButTheWriterPrints) {
    // The lines logged in the other tests start with 4, so a threshold of 5 keeps both puts out,
    // before any formatting is tried.
    putLogger().setThresholds(5, 0);
    zrhxPut(zrhx(), gcb(), nullptr, u"abc", 3, nullptr);
    zrhxPut(zrhx(), gcb(), nullptr, u"", 0, nullptr);
    EXPECT_TRUE(putLogger().lines().empty());
    EXPECT_TRUE(putLogger().formats().empty());
    EXPECT_EQ(printed(), (std::vector<std::string>{"abc", " "}));
}

TEST_F(PutTest, AMessageTheLoggerCannotMakeIsNotWritten) {
    putLogger().failFormats(true);
    zrhxPut(zrhx(), gcb(), nullptr, u"abc", 3, nullptr);
    EXPECT_TRUE(putLogger().lines().empty());
    EXPECT_EQ(printed(), (std::vector<std::string>{"abc"}));
}

TEST_F(PutTest, ADestinationTakesTheLineAndNothingIsWritten) {
    withFile();
    ZRHXC_STRING& fixed = national(8, false);
    zrhxPut(zrhx(), gcb(), &fixed, u"n=%d", 4, 7, 0, nullptr);
    EXPECT_EQ(fixed.curlen, 8);
    // A fixed string is filled to its full 8 units: n=7 and five blanks.
    EXPECT_EQ(std::u16string(fixed.s, 8), u"n=7     ");
    ZRHXC_STRING& varying = national(100, true);
    // Two pieces are joined into one value, and a varying string gets no padding.
    zrhxPut(zrhx(), gcb(), &varying, u"n=", 2, u"%d", 2, 12, 0, nullptr);
    EXPECT_EQ(textOf(varying), u"n=12");
    EXPECT_TRUE(putLogger().lines().empty());
    EXPECT_TRUE(writer.prints().empty());
    EXPECT_EQ(writer.flushes(), 0);
    EXPECT_TRUE(file.writes().empty());
    EXPECT_TRUE(codes().empty());
}

TEST_F(PutTest, WithoutALogWriterNothingIsDone) {
    withFile();
    program->environment()->logWriter = nullptr;
    ZRHXC_STRING& fixed = national(4, false);
    zrhxPut(zrhx(), gcb(), &fixed, u"abcd", 4, nullptr);
    zrhxPut(zrhx(), gcb(), nullptr, u"abcd", 4, nullptr);
    // The writer is looked for before the destination is touched, so the descriptor keeps its
    // length of 0 and its fill characters.
    EXPECT_EQ(fixed.curlen, 0);
    EXPECT_EQ(std::u16string(fixed.s, 4), u"####");
    EXPECT_TRUE(putLogger().lines().empty());
    EXPECT_TRUE(file.writes().empty());
    EXPECT_TRUE(codes().empty());
}

}  // namespace
}  // namespace puttest

// zrhost as a command: how it reads its input and writes its lines. Files are
// never joined, lines reach the packages whole however the input is cut into
// blocks, subs keeps the input's line ends as perl -pe does, and memory does
// not grow with the input.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/driver_run.h"

namespace zrtest {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A file under the test's temporary folder with these bytes.
std::string fileWith(const std::string& name, const std::string& bytes) {
    std::string path = tempPath(name);
    writeWhole(path, bytes);
    return path;
}

TEST(DriverFiles, AreNeverJoined) {
    const std::string f1 = fileWith("joined1", "abc"), f2 = fileWith("joined2", "def\n");
    ProcessResult scan = runZrhost({"scan", "/cd/", f1, f2});
    EXPECT_EQ(scan.exitCode, 1) << scan.err;
    EXPECT_EQ(scan.out, "");
    ProcessResult subs = runZrhost({"subs", "s/cd/X/", f1, f2});
    EXPECT_EQ(subs.exitCode, 1) << subs.err;
    EXPECT_EQ(subs.out, f1 + ":abc\n" + f2 + ":def\n");
}

TEST(DriverFiles, WithSeveralFilesEachLineStartsWithTheNameAndLinesCountPerFile) {
    const std::string f1 = fileWith("names1", "a\nxa\n"), f2 = fileWith("names2", "ya");
    ProcessResult scan = runZrhost({"scan", "/a/", f1, f2});
    EXPECT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_EQ(scan.out, f1 + ":1:1:1:a\n" + f1 + ":2:2:1:a\n" + f2 + ":1:2:1:a\n");
    ProcessResult subs = runZrhost({"subs", "s/a/A/", f1, f2});
    EXPECT_EQ(subs.exitCode, 0) << subs.err;
    EXPECT_EQ(subs.out, f1 + ":A\n" + f1 + ":xA\n" + f2 + ":yA\n");
    // One file: no name.
    ProcessResult one = runZrhost({"scan", "/a/", f2});
    EXPECT_EQ(one.out, "1:2:1:a\n");
}

TEST(DriverFiles, AFileThatCannotBeReadIsReportedAndTheOthersAreStillRead) {
    const std::string f1 = fileWith("unread1", "a\n"), f2 = fileWith("unread2", "ba\n");
    const std::string missing = tempPath("unread-missing");
    ProcessResult r = runZrhost({"scan", "/a/", f1, missing, f2});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, f1 + ":1:1:1:a\n" + f2 + ":1:2:1:a\n");
    EXPECT_TRUE(has(r.err, "zrhost: cannot read " + missing + ": No such file or directory\n")) << r.err;
    // A folder opens but cannot be read.
    ProcessResult folder = runZrhost({"scan", "/a/", testing::TempDir()});
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_TRUE(has(folder.err, "zrhost: cannot read ")) << folder.err;
}

// "-" names standard input, alone or among files, as grep and perl take it.
TEST(DriverFiles, ADashIsStandardInput) {
    const std::string f1 = fileWith("dash1", "a\n");
    ProcessResult alone = runZrhost({"scan", "/b/", "-"}, "abc\n");
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(alone.out, "1:2:1:b\n");
    ProcessResult among = runZrhost({"scan", "/a/", f1, "-"}, "ba");
    EXPECT_EQ(among.exitCode, 0) << among.err;
    EXPECT_EQ(among.out, f1 + ":1:1:1:a\n(standard input):1:2:1:a\n");
    ProcessResult subs = runZrhost({"subs", "s/b/X/", "-"}, "ab\nb");
    EXPECT_EQ(subs.exitCode, 0) << subs.err;
    EXPECT_EQ(subs.out, "aX\nX");
}

// subs against perl -pe on the same bytes: every line keeps its end, a last
// line without a newline stays without.
TEST(DriverSubsLineEnds, AreKeptAsPerlKeepsThem) {
    const std::vector<std::string> inputs = {"a\nb", "a\n", "", "\n", "\n\n", "ab", "a\r\nb\r\n", "x\n\naa", "b\na"};
    for (const std::string expression : {"s/a/X/g", "s/b/YY/", "s/^/> /"}) {
        for (const std::string& input : inputs) {
            SCOPED_TRACE(expression + " on '" + input + "'");
            ProcessResult ours = runZrhost({"subs", expression}, input);
            ProcessResult perl = runProcess("perl", {"-pe", expression}, input);
            ASSERT_EQ(perl.exitCode, 0) << perl.err;
            EXPECT_NE(ours.exitCode, 2) << ours.err;
            EXPECT_EQ(ours.out, perl.out);
        }
    }
}

// Empty matches against perl -lpe (which takes the newline off each line and
// puts it back): after an empty match the search resumes one character on.
TEST(DriverSubsLineEnds, EmptyMatchesAsPerlTreatsThem) {
    const std::string input = "abc\n\nxx\naxb\n";
    for (const std::string expression : {"s/x*/-/g", "s/\\b/|/g", "s/(?=b)|c/#/g"}) {
        SCOPED_TRACE(expression);
        ProcessResult ours = runZrhost({"subs", expression}, input);
        ProcessResult perl = runProcess("perl", {"-lpe", expression}, input);
        ASSERT_EQ(perl.exitCode, 0) << perl.err;
        EXPECT_EQ(ours.out, perl.out) << ours.err;
    }
}

// Lines of every length, some longer than the reader's block, and many block
// boundaries in the middle of lines; from a file and from standard input.
TEST(DriverStreaming, EveryLineReachesThePackageWholeWhereverTheBlocksEnd) {
    std::string input, expected;
    for (int i = 0; i < 700; ++i) {
        size_t length = i == 350 ? 600000 : static_cast<size_t>(i * 7919 % 3001);
        std::string tag = std::string(1, 'Z').append(std::to_string(i));
        input += std::string(length, 'x') + tag + (i == 699 ? "" : "\n");
        expected += std::to_string(i + 1) + ":" + std::to_string(length + 1) + ":" + std::to_string(tag.size()) + ":" +
                    tag + "\n";
    }
    const std::string file = fileWith("blocks", input);
    ProcessResult fromFile = runZrhost({"scan", "--all", "/Z\\d+/", file});
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, expected);
    ProcessResult fromStdin = runZrhost({"scan", "--all", "/Z\\d+/"}, input);
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, expected);
}

// In UTF-16 the bytes of a newline can also stand across two characters; only
// a newline on a unit boundary ends a line.
TEST(DriverStreaming, Utf16LinesEndOnlyAtANewlineUnit) {
    // U+0A31 U+4E00 is 31 0A 00 4E: a 0A 00 at an odd offset.
    const std::string input = std::string("\x31\x0A\x00\x4E\x0A\x00\x41\x00\x0A\x00", 10);
    ProcessResult r = runZrhost({"scan", "--encoding", "UTF-16LE", "/A|\xE4\xB8\x80/"}, input);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string expected = std::string("1\0:\0" "2\0:\0" "1\0:\0", 12) + std::string("\x00\x4E\x0A\x00", 4) +
                                 std::string("2\0:\0" "1\0:\0" "1\0:\0" "A\0\n\0", 16);
    EXPECT_EQ(r.out, expected);
}

// The input is read in blocks: a run over 32 MB peaks no higher than one over
// 1 MB, give or take a few MB. (The file is written piece by piece: the peak
// that a child reports also counts what its parent held when it started.)
TEST(DriverStreaming, PeakMemoryDoesNotGrowWithTheInput) {
    std::string lines;
    while (lines.size() < (64u << 10)) lines += std::string(99, 'y') + "\n";
    auto peakFor = [&](size_t megabytes) {
        const std::string file = tempPath(std::string("memory").append(std::to_string(megabytes)));
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (size_t written = 0; written < (megabytes << 20); written += lines.size()) out << lines;
        }
        ProcessResult r = runZrhost({"scan", "/no such line/", file});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        std::remove(file.c_str());
        return r.peakKb;
    };
    long small = peakFor(1);
    long large = peakFor(32);
    EXPECT_LT(large - small, 8 * 1024) << "peak " << small << " kB for 1 MB, " << large << " kB for 32 MB";
}

}  // namespace
}  // namespace zrtest

// zrhost as a command: how it ends on a fatal exit of the runtime, a failed
// group query, bad options and arguments, and an expression that is not valid
// UTF-8. Every such run ends with a message and exit status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/driver_run.h"

namespace zrtest {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void expectRefused(const ProcessResult& r, const std::string& message) {
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_TRUE(has(r.err, message)) << "stderr: " << r.err;
    EXPECT_FALSE(has(r.err, "terminate called")) << r.err;
}

// ASCII text as UTF-16LE bytes.
std::string utf16le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += {c, '\0'};
    return out;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string out;      // what stays printed
    std::string message;  // a part of standard error
};

void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessResult r = runZrhost(c.args, c.input);
        expectRefused(r, c.message);
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(DriverFatalExit, PrintsTheReportedMessageKeepsTheLinesBeforeAndExitsTwo) {
    const std::string notRepresented = "817FF382 A character could not be represented in the target encoding.";
    std::vector<Case> cases = {
        {"replacement outside ISO-8859-1", {"subs", "--encoding", "ISO-8859-1", "s/b/\xE2\x82\xAC/"},
         "xyz\nabc\nbbb\n", "xyz\n", notRepresented},
        {"replacement outside US-ASCII", {"subs", "--encoding", "US-ASCII", "s/b/\xC3\xA9/"}, "xyz\nabc\n", "xyz\n",
         notRepresented},
        {"0xFF in US-ASCII", {"scan", "--encoding", "US-ASCII", "/o/"}, "ok\n\xFF\nok\n", "1:1:1:o\n",
         notRepresented},
        {"0xFF in Shift_JIS", {"scan", "--encoding", "Shift_JIS", "/o/"}, "ok\n\xFF\xFF\nok\n", "1:1:1:o\n",
         notRepresented},
        {"0xFF in EUC-JP", {"scan", "--encoding", "EUC-JP", "/o/"}, "ok\n\xFF\xFF\nok\n", "1:1:1:o\n",
         notRepresented},
        {"0xFF in GB18030", {"scan", "--encoding", "GB18030", "/o/"}, "ok\n\xFF\xFF\nok\n", "1:1:1:o\n",
         notRepresented},
        {"a lone byte 0xFF in UTF-16", {"scan", "--encoding", "UTF-16", "/o/"}, utf16le("ok\n") + "\xFF",
         utf16le("1:1:1:o\n"), notRepresented},
    };
    for (Case& c : cases) c.message += "\n";
    expectCases(cases);
    // Where the run stopped.
    ProcessResult r = runZrhost({"scan", "--encoding", "US-ASCII", "/o/"}, "ok\n\xFF\n");
    EXPECT_TRUE(has(r.err, "zrhost: (standard input): stopped at line 2\n")) << r.err;
}

TEST(DriverGroups, AGroupBeyondTheExpressionsGroupsEndsWithThePackagesMessage) {
    expectCases({
        {"two groups asked, one there", {"scan", "--groups", "2", "/(b)/"}, "xyz\nabc\n", "",
         "927FF80A The group number is out of range."},
        {"one group asked, none there", {"scan", "--all", "--groups", "1", "/b/"}, "b\nb\n", "", "927FF80A"},
    });
    ProcessResult within = runZrhost({"scan", "--groups", "1", "/(b)/"}, "abc\n");
    EXPECT_EQ(within.exitCode, 0) << within.err;
    EXPECT_EQ(within.out, "1:2:1:b\t2:1:b\n");
}

TEST(DriverOptions, EveryBadOptionOrArgumentGetsAMessageAndExitTwo) {
    expectCases({
        {"encoding index out of range", {"scan", "--encoding", "99999999999", "/a/"}, "a\n", "",
         "zrhost: unknown encoding 99999999999\n"},
        {"encoding index without an encoding", {"scan", "--encoding", "1", "/a/"}, "a\n", "",
         "zrhost: unknown encoding 1\n"},
        {"empty encoding", {"scan", "--encoding", "", "/a/"}, "a\n", "", "zrhost: unknown encoding \n"},
        {"encoding without a value", {"scan", "--encoding"}, "a\n", "", "zrhost: --encoding needs a value\n"},
        {"groups not a number", {"scan", "--groups", "x", "/a/"}, "a\n", "", "zrhost: --groups needs a whole number"},
        {"groups with a tail", {"scan", "--groups", "3x", "/a/"}, "a\n", "", "zrhost: --groups needs a whole number"},
        {"groups negative", {"scan", "--groups", "-1", "/a/"}, "a\n", "", "zrhost: --groups needs a whole number"},
        {"groups too large", {"scan", "--groups", "2147483648", "/a/"}, "a\n", "",
         "zrhost: --groups needs a whole number"},
        {"groups without a value", {"scan", "--groups"}, "a\n", "", "zrhost: --groups needs a value\n"},
        {"times empty", {"subs", "--times", "", "s/a/b/"}, "a\n", "", "zrhost: --times needs a whole number"},
        {"times too large", {"subs", "--times", "99999999999", "s/a/b/"}, "a\n", "",
         "zrhost: --times needs a whole number"},
        {"times without a value", {"subs", "--times"}, "a\n", "", "zrhost: --times needs a value\n"},
        {"times -1 goes to the package", {"subs", "--times", "-1", "s/a/b/"}, "a\n", "", "927FF80E"},
        {"times is not a scan option", {"scan", "--times", "1", "/a/"}, "a\n", "", "zrhost: unknown option --times\n"},
        {"all is not a subs option", {"subs", "--all", "s/a/b/"}, "a\n", "", "zrhost: unknown option --all\n"},
        {"unknown option", {"scan", "--frobnicate", "/a/"}, "a\n", "", "zrhost: unknown option --frobnicate\n"},
        {"no expression", {"scan"}, "a\n", "", "zrhost: no expression given\n"},
        {"options but no expression", {"subs", "--times", "2"}, "a\n", "", "zrhost: no expression given\n"},
        {"unknown command", {"frob"}, "", "", "zrhost: unknown command frob\n"},
        {"no command", {}, "", "", "usage: zrhost"},
        {"expression refused by the package", {"scan", "/a(/"}, "a\n", "", "zrhost: "},
    });
}

TEST(DriverExpression, AnExpressionThatIsNotValidUtf8IsRefused) {
    const std::string message = "zrhost: the expression is not valid UTF-8\n";
    expectCases({
        {"a byte 0xFF", {"scan", "/\xFF/"}, "\xFF\n", "", message},
        {"a cut sequence", {"scan", "/caf\xC3/"}, "caf\xC3\n", "", message},
        {"an overlong form", {"scan", "/\xC0\xAF/"}, "/\n", "", message},
        {"a surrogate", {"subs", "s/a/\xED\xA0\x80/"}, "a\n", "", message},
        {"Latin-1 text given for a Latin-1 input", {"scan", "--encoding", "ISO-8859-1", "/caf\xE9/"}, "caf\xE9\n", "",
         message},
    });
    // Valid UTF-8 still goes to the package in the input's encoding.
    ProcessResult r = runZrhost({"scan", "--encoding", "ISO-8859-1", "/caf\xC3\xA9/"}, "caf\xE9\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1:1:4:caf\xE9\n");
}

}  // namespace
}  // namespace zrtest

/*
 * Searches the lines of files or standard input for an expression, or rewrites them with a
 * substitution, by calling the handlers of a loaded package. runCommand reads the options,
 * converts the expression, loads the package and fills a Run, the state that the later steps
 * share. runLines then works under the recovery point: it starts the instance, and passes each
 * line of each input to scanLine or subsLine. Cleanup and the exit status come back to runCommand,
 * because a fatal exit can end runLines at any call into the package.
 */
#include "driver/scan_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "driver/output.h"
#include "driver/recovery.h"
#include "driver/text_lines.h"
#include "kernel/module.h"
#include "nls/conversion.h"
#include "nls/encodings.h"
#include "session/package_client.h"
#include "session/session.h"

namespace zrhost {
namespace {

enum class Command { Scan, Subs };

// The defaults stand for options not given: input in UTF-8 (20), the first match of a line only,
// and no groups. hasTimes is separate from times because 0 and negative counts are accepted on the
// command line and so cannot mean "not given".
struct Options {
    int32_t cei = 20;
    bool all = false;
    int32_t groups = 0;
    bool hasTimes = false;
    int32_t times = 0;
    std::string expression;
    std::vector<std::string> files;
};

void usage(Command command) {
    if (command == Command::Scan)
        std::fprintf(stderr, "usage: zrhost scan [--encoding NAME] [--all] [--groups N] EXPRESSION [FILE...]\n");
    else
        std::fprintf(stderr, "usage: zrhost subs [--encoding NAME] [--times N] EXPRESSION [FILE...]\n");
}

// A whole decimal number from low to high, nothing else.
bool parseNumber(const char* text, int32_t low, int32_t high, int32_t& value) {
    const char* end = text + std::strlen(text);
    int64_t n = 0;
    // Read as 64 bits, so a number just outside int32_t still parses and fails the range test
    // instead. "12x" stops at the x and is refused, as are an empty text, a leading space and a
    // plus sign. On failure value keeps what it had.
    auto [stop, ec] = std::from_chars(text, end, n);
    if (ec != std::errc() || stop != end || stop == text || n < low || n > high) return false;
    value = static_cast<int32_t>(n);
    return true;
}

// False after a message on standard error.
bool parseOptions(int argc, char** argv, Command command, Options& options) {
    const bool scan = command == Command::Scan;
    int i = 2;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        // The first argument without a leading "--" is the expression, and whatever follows it is
        // a file name, even "--all". A single "-" also ends the options.
        if (arg.rfind("--", 0) != 0) break;
        // The options that take a value depend on the command, so --groups is unknown to subs, and
        // --times and --all have their own single command too.
        const bool takesValue = arg == "--encoding" || (scan && arg == "--groups") || (!scan && arg == "--times");
        if (!takesValue && !(scan && arg == "--all")) {
            std::fprintf(stderr, "zrhost: unknown option %s\n", arg.c_str());
            return false;
        }
        // Must come before the branches below, which step to argv[++i] without a test of their
        // own.
        if (takesValue && i + 1 >= argc) {
            std::fprintf(stderr, "zrhost: %s needs a value\n", arg.c_str());
            return false;
        }
        if (arg == "--all") {
            options.all = true;
        } else if (arg == "--encoding") {
            auto cei = encodingByName(argv[++i]);
            if (!cei) {
                std::fprintf(stderr, "zrhost: unknown encoding %s\n", argv[i]);
                return false;
            }
            options.cei = *cei;
        } else if (arg == "--groups") {
            if (!parseNumber(argv[++i], 0, std::numeric_limits<int32_t>::max(), options.groups)) {
                std::fprintf(stderr, "zrhost: --groups needs a whole number from 0 to %d, not '%s'\n",
                             std::numeric_limits<int32_t>::max(), argv[i]);
                return false;
            }
        } else {
            // Only --times can get here, since unknown names were refused above.
            options.hasTimes = true;
            if (!parseNumber(argv[++i], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                             options.times)) {
                std::fprintf(stderr, "zrhost: --times needs a whole number from %d to %d, not '%s'\n",
                             std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), argv[i]);
                return false;
            }
        }
    }
    if (i >= argc) {
        std::fprintf(stderr, "zrhost: no expression given\n");
        return false;
    }
    options.expression = argv[i++];
    for (; i < argc; ++i) options.files.push_back(argv[i]);
    return true;
}

// The expression arrives in UTF-8. It goes to the package in the input's
// encoding when it converts to it and back without loss, else in UTF-8 as it
// was given. False after a message when it is not valid UTF-8.
bool expressionBytes(const std::string& utf8, int32_t cei, std::string& bytes, int32_t& bytesCei) {
    Decoded decoded;
    const Encoding* common = findEncoding(20);
    // Decoding that had to substitute a character counts as failure too, so damaged input cannot
    // turn into a different expression unnoticed.
    if (!common || !decodeWithOffsets(*common, reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), true,
                                      decoded) ||
        decoded.firstSubstitution != static_cast<size_t>(-1)) {
        std::fprintf(stderr, "zrhost: the expression is not valid UTF-8\n");
        return false;
    }
    bool encoded = false;
    bytes = encode(cei, decoded.text, &encoded);
    bytesCei = cei;
    // Encoding alone is not proof enough, so the bytes are decoded again and compared. One
    // character that does not survive keeps the whole expression in UTF-8, and bytesCei tells the
    // caller which of the two it got.
    if (!encoded || decode(cei, bytes.data(), bytes.size()) != decoded.text) {
        bytes = utf8;
        bytesCei = 20;
    }
    return true;
}

// Prints what the runtime and the packages reported, with the catalogue's
// texts; true when there was something.
bool printMessages(Session& session) {
    bool any = false;
    // The runtime and the package instances keep separate logs; both are read in this fixed order.
    for (MessageLog* log : {&session.program().log(), &session.instances().log()}) {
        if (log->empty()) continue;
        any = true;
        for (const Message& m : log->messages())
            std::fprintf(stderr, "zrhost: %08X %s\n", m.code, m.text().c_str());
        for (const std::u16string& key : log->keys())
            std::fprintf(stderr, "zrhost: internal error %s\n", toUtf8(key.data(), key.size()).c_str());
        // Cleared once printed, so that the call after the next line does not print the same
        // messages again.
        log->clear();
    }
    return any;
}

// The handlers both commands call, found once in the package's table.
using Construct = uint32_t (*)(PatscanInstance*);
using Parse = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
using MatchAt = int64_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int64_t, const zrhxIndicator*);
using Position = int64_t (*)(PatscanInstance*, uint8_t*);
using GroupPosition = int64_t (*)(PatscanInstance*, uint8_t*, int32_t, const zrhxIndicator*);
using Text = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
using GroupText = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);
using Apply = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
using ApplyTimes = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);

// A command fills in only the handlers it uses and the others stay null; complete() checks the
// ones that matter before any call.
struct Handlers {
    Construct construct = nullptr;
    Parse parse = nullptr;
    MatchAt matchAt = nullptr;
    Position start = nullptr;
    Position length = nullptr;
    Text text = nullptr;
    GroupPosition groupStart = nullptr;
    GroupPosition groupLength = nullptr;
    GroupText groupText = nullptr;
    Apply apply = nullptr;
    ApplyTimes applyTimes = nullptr;
};

constexpr uint8_t kDone = 4;  // the result status of a method that did not fail
// Its address goes along with each number passed to a handler: the offset, the group number and
// the times count.
constexpr zrhxIndicator kPresent = 0;

// One input: a named file, or standard input when there are no files or
// the file is named "-".
struct Input {
    // Borrowed from Options::files or from a static text, so the file list must not change while
    // inputs are in use.
    const char* name;    // for messages
    bool standardInput;
    std::string prefix;  // "NAME:" in the output's encoding when there are several files
};

// Everything the work under the recovery point uses, as plain pointers and
// values: the frames that run the lines hold nothing with a destructor.
struct Run {
    Command command;
    Session* session;
    PatscanInstance* instance;
    const Handlers* handlers;
    const Options* options;
    const std::vector<Input>* inputs;
    LineReader* reader;
    Output* out;
    const AsciiBytes* ascii;
    const char* expression;
    size_t expressionSize;
    int32_t expressionCei;
    const char* newline;
    size_t newlineSize;
    // Owned here, released by the caller after the work, however it ended.
    _HX3String* expressionString;
    // Holds the current line; for subs the package also leaves the rewritten line here.
    _HX3String* subject;
    // Stays null for subs, which needs no second string.
    _HX3String* result;
    const char* inputName;  // where the run is: the input and its line
    int64_t lineNumber;
    bool torn;    // the constructor failed and tore the instance down
    bool found;   // a match, or a replacement
    bool failed;  // something was reported; the exit status is 2
};
// Breaks the build when a member with a destructor, such as a std::string, is added.
static_assert(std::is_trivially_destructible_v<Run>);

void writeBytes(Output& out, const _HX3String* str) {
    // An empty or null string writes nothing. The bytes go out as they are, so the string must
    // already be in the output's encoding.
    if (str->curlen > 0 && str->s) out.write(reinterpret_cast<const char*>(str->s), static_cast<size_t>(str->curlen));
}

// START:LENGTH:TEXT of a match or a group.
void writeFound(Output& out, const AsciiBytes& ascii, int64_t start, int64_t length, const _HX3String* text) {
    // A match at 3 of length 2 with the text ab comes out as 3:2:ab, with digits and colons in the
    // output's encoding.
    ascii.number(out, start);
    ascii.put(out, ':');
    ascii.number(out, length);
    ascii.put(out, ':');
    writeBytes(out, text);
}

// Constructs the instance and parses the expression; false after messages.
bool startInstance(Run& run) {
    Session& session = *run.session;
    // An instance can be ended even though the constructor returned 0, so both signs are tested.
    // torn then keeps runCommand from destroying the instance a second time.
    if (run.handlers->construct(run.instance) != 0 || session.instances().ended() > 0) {
        run.torn = true;
        printMessages(session);
        return false;
    }
    const int32_t cei = run.options->cei;
    // Stored in run at once, so that runCommand can free it even when a later call jumps out of
    // here.
    run.expressionString = session.newString(cei, 0x7FFFFFFF, HX3STR_VARYING | HX3STR_ADAPTIVE);
    // The source encoding is passed apart from the string's own, because the expression may have
    // stayed in UTF-8 while the string was made for the input's encoding.
    uint32_t assigned = run.expressionString->ops->assignBytes(run.expression, static_cast<int64_t>(run.expressionSize),
                                                                run.expressionCei, run.expressionString);
    if (assigned != 0) {
        printMessages(session);
        std::fprintf(stderr, "zrhost: the expression cannot be stored (status %08X)\n", assigned);
        return false;
    }
    uint8_t status = 0;
    int32_t rc = run.handlers->parse(run.instance, &status, run.expressionString);
    // Printed before rc is looked at, so messages of an accepted expression are shown as well.
    printMessages(session);
    if (rc != 0) {
        // Only a positive rc is shown as a code; for a negative one the messages printed above
        // have to do.
        if (rc > 0) std::fprintf(stderr, "zrhost: the expression was refused with code %d\n", rc);
        return false;
    }
    run.subject = session.newString(cei, 0x7FFFFFFF);
    if (run.command == Command::Scan) run.result = session.newString(cei, 0x7FFFFFFF);
    return true;
}

// Writes the matches of one line; false when a method failed.
bool scanLine(Run& run, const Input& input, int64_t lineNumber) {
    const Handlers& h = *run.handlers;
    Output& out = *run.out;
    const AsciiBytes& ascii = *run.ascii;
    PatscanInstance* instance = run.instance;
    // Offsets count from 1, so this is the start of the line.
    int64_t offset = 1;
    for (;;) {
        uint8_t status = 0;
        // Finds the next match from offset; the getters below then ask the instance about that
        // match. A result of 0 or less means there is no further match, which is a normal end and
        // not a failure.
        int64_t at = h.matchAt(instance, &status, run.subject, offset, &kPresent);
        if (status != kDone) return false;
        if (at <= 0) return true;
        run.found = true;
        // Remembers where this match's output begins, so that a failing group can take back the
        // half-written line. Nothing between here and endLine() flushes, so the mark stays valid.
        const size_t mark = out.mark();
        int64_t s = h.start(instance, &status);
        // Each getter runs only if the one before it succeeded. Nothing of this match has been
        // written yet, so a failure here needs no rewind.
        int64_t n = status == kDone ? h.length(instance, &status) : 0;
        if (status == kDone) h.text(instance, &status, run.result);
        if (status != kDone) return false;
        out.write(input.prefix);
        ascii.number(out, lineNumber);
        ascii.put(out, ':');
        writeFound(out, ascii, s, n, run.result);
        for (int32_t g = 1; g <= run.options->groups; ++g) {
            int64_t gs = h.groupStart(instance, &status, g, &kPresent);
            if (status != kDone) {
                out.rewind(mark);
                return false;
            }
            // A group without a position is shown as "-", which keeps the number of columns the
            // same on each output line.
            if (gs < 0) {
                ascii.put(out, "\t-");
                continue;
            }
            int64_t gn = h.groupLength(instance, &status, g, &kPresent);
            // Reuses run.result, which is fine because the text of the whole match is already in
            // the output buffer.
            if (status == kDone) h.groupText(instance, &status, run.result, g, &kPresent);
            if (status != kDone) {
                out.rewind(mark);
                return false;
            }
            ascii.put(out, '\t');
            writeFound(out, ascii, gs, gn, run.result);
        }
        ascii.put(out, '\n');
        // May flush and so end the life of mark; the next match takes a new one.
        out.endLine();
        if (!run.options->all) return true;
        // After an empty match the search goes on one character further.
        offset = s + (n > 0 ? n : 1);
    }
}

// Writes one line after the substitution; false when it failed.
bool subsLine(Run& run, const Input& input, bool ended) {
    uint8_t status = 0;
    // Without --times the apply that takes no count is called, so the default number of
    // replacements is left to the package.
    int32_t n = run.options->hasTimes
                    ? run.handlers->applyTimes(run.instance, &status, run.subject, run.options->times, &kPresent)
                    : run.handlers->apply(run.instance, &status, run.subject);
    if (status != kDone) return false;
    // The line is written whether or not something was replaced; found only affects the exit
    // status.
    if (n > 0) run.found = true;
    Output& out = *run.out;
    out.write(input.prefix);
    writeBytes(out, run.subject);
    // The line keeps its end; prefixed lines always end, as a listing's do.
    if (ended || !input.prefix.empty()) out.write(run.newline, run.newlineSize);
    out.endLine();
    return true;
}

// Runs every line of one input; false when the run is to stop.
bool runInput(Run& run, const Input& input) {
    Session& session = *run.session;
    LineReader& reader = *run.reader;
    const int32_t cei = run.options->cei;
    TextLine line;
    int64_t lineNumber = 0;
    run.inputName = input.name;
    while (reader.next(line)) {
        // The count starts again for each input. The copy in run outlives a fatal exit, and
        // runCommand reads it to say where the run stopped.
        run.lineNumber = ++lineNumber;
        // line points into the reader's buffer and is good only until the next call of next(), so
        // the line is stored in subject before any handler runs.
        uint32_t assigned =
            run.subject->ops->assignBytes(line.data, static_cast<int64_t>(line.size), cei, run.subject);
        // A line that could not be stored skips the handlers and counts as not done.
        bool done = assigned == 0 && (run.command == Command::Scan ? scanLine(run, input, lineNumber)
                                                                   : subsLine(run, input, line.ended));
        printMessages(session);
        if (!done) {
            if (assigned != 0)
                std::fprintf(stderr, "zrhost: %s: line %lld cannot be stored (status %08X)\n", input.name,
                             static_cast<long long>(lineNumber), assigned);
            run.failed = true;
            // A failed line stops the whole run, while a read error further down ends only this
            // input.
            return false;
        }
        // Stops early without setting failed, because runCommand checks the output's error itself
        // and reports it there.
        if (run.out->error() != 0) return false;
    }
    // Tested only after the loop, since next() returns false for the end of the input and for a
    // read error alike.
    if (reader.error() != 0) {
        std::fprintf(stderr, "zrhost: cannot read %s: %s\n", input.name, std::strerror(reader.error()));
        run.failed = true;
    }
    return true;
}

void runLines(void* arg) {
    Run& run = *static_cast<Run*>(arg);
    // Done in here and not in runCommand, so that a fatal exit in the constructor or in parse is
    // caught too.
    if (!startInstance(run)) {
        run.failed = true;
        return;
    }
    for (const Input& input : *run.inputs) {
        // Standard input keeps descriptor 0, which the close below leaves alone.
        int fd = 0;
        if (!input.standardInput) {
            fd = ::open(input.name, O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                std::fprintf(stderr, "zrhost: cannot read %s: %s\n", input.name, std::strerror(errno));
                run.failed = true;
                // One unreadable file does not stop the others, but it makes the exit status 2.
                continue;
            }
        }
        // Resets the reader, so one buffer serves the inputs in turn and no bytes carry over from
        // the input before.
        run.reader->start(fd);
        bool goOn = runInput(run, input);
        if (fd != 0) ::close(fd);
        if (!goOn) return;
    }
}

// Looks methods up by name and parameter list; the two apply handlers differ only in that list,
// and the constructor bears the package's name. The function types carry more than the list shows:
// match lists a string and a number, while MatchAt also has the instance, the status and an
// indicator. A change to one side needs the same change to the other.
Handlers findHandlers(const PackageClient& c, Command command, const std::string& package) {
    Handlers h;
    h.construct = c.method<Construct>(toUtf16(package), {});
    h.parse = c.method<Parse>(u"parse", {ZRRK_HX3STRING});
    if (command == Command::Scan) {
        h.matchAt = c.method<MatchAt>(u"match", {ZRRK_HX3STRING, ZRRK_BIGINT});
        h.start = c.method<Position>(u"getMatchStart", {});
        h.length = c.method<Position>(u"getMatchLength", {});
        h.text = c.method<Text>(u"getMatch", {ZRRK_HX3STRING});
        h.groupStart = c.method<GroupPosition>(u"getGroupStart", {ZRRK_INTEGER});
        h.groupLength = c.method<GroupPosition>(u"getGroupLength", {ZRRK_INTEGER});
        h.groupText = c.method<GroupText>(u"getGroup", {ZRRK_HX3STRING, ZRRK_INTEGER});
    } else {
        h.apply = c.method<Apply>(u"apply", {ZRRK_HX3STRING});
        h.applyTimes = c.method<ApplyTimes>(u"apply", {ZRRK_HX3STRING, ZRRK_INTEGER});
    }
    return h;
}

bool complete(const Handlers& h, Command command) {
    if (!h.construct || !h.parse) return false;
    if (command == Command::Scan)
        return h.matchAt && h.start && h.length && h.text && h.groupStart && h.groupLength && h.groupText;
    return h.apply && h.applyTimes;
}

// Returns 0 when something matched or was replaced, 1 when nothing was, and 2 for a failure, which
// wins over the other two.
int runCommand(int argc, char** argv, const char* moduleDir, Command command) {
    Options options;
    if (!parseOptions(argc, argv, command, options)) {
        usage(command);
        return 2;
    }
    std::string expression;
    int32_t expressionCei = 20;
    if (!expressionBytes(options.expression, options.cei, expression, expressionCei)) return 2;

    // Serves both ways: the reader splits the input at these bytes, and subs ends its lines with
    // them.
    const std::string newline = encode(options.cei, u"\n");
    const Encoding* encoding = findEncoding(options.cei);
    std::vector<Input> inputs;
    static constexpr char kStandardInput[] = "(standard input)";
    if (options.files.empty()) inputs.push_back({kStandardInput, true, {}});
    for (const std::string& file : options.files) {
        const bool standardInput = file == "-";
        const char* name = standardInput ? kStandardInput : file.c_str();
        // Names are put before lines only when there are several files. With a.txt and b.txt the
        // prefix is "a.txt:", encoded once here and not for each line.
        inputs.push_back({name, standardInput,
                          options.files.size() > 1 ? encode(options.cei, toUtf16(name) + u":") : ""});
    }

    const std::string package = command == Command::Scan ? "patscan" : "patsubs";
    Session session;
    PackageClient client(session.kernel(), session.hx2(), session.instances(), modulePath(moduleDir, package), package);
    if (!client.started()) {
        std::fprintf(stderr, "zrhost: %s\n", client.error().c_str());
        return 2;
    }
    const Handlers handlers = findHandlers(client, command, package);
    // Checked up front, so the line loop can call the handlers without testing for null.
    if (!complete(handlers, command)) {
        std::fprintf(stderr, "zrhost: %s lacks a method the driver calls\n", package.c_str());
        return 2;
    }
    PatscanInstance* instance = client.createInstance();
    if (!instance) {
        printMessages(session);
        std::fprintf(stderr, "zrhost: cannot create an instance of %s\n", package.c_str());
        return 2;
    }

    LineReader reader(newline, encoding ? static_cast<size_t>(encoding->unitWidth()) : 1);
    Output out(STDOUT_FILENO);
    // Flushes before each read, so finished results appear even while the next read waits for a
    // terminal or a pipe.
    reader.beforeRead(&Output::flushHook, &out);
    const AsciiBytes ascii(options.cei);
    // Only pointers to the locals above go in, so these must all outlive the work.
    Run run{.command = command,
            .session = &session,
            .instance = instance,
            .handlers = &handlers,
            .options = &options,
            .inputs = &inputs,
            .reader = &reader,
            .out = &out,
            .ascii = &ascii,
            .expression = expression.data(),
            .expressionSize = expression.size(),
            .expressionCei = expressionCei,
            .newline = newline.data(),
            .newlineSize = newline.size(),
            .expressionString = nullptr,
            .subject = nullptr,
            .result = nullptr,
            .inputName = nullptr,
            .lineNumber = 0,
            .torn = false,
            .found = false,
            .failed = false};
    // run lives in this frame, outside the one that calls setjmp, so the fields set before a jump
    // can still be read here.
    uint32_t fatal = runUnderRecovery(session.program().root(), &runLines, &run);

    // What was written stays written, whatever ended the run.
    out.flush();
    if (fatal != 0) {
        // The bare status is printed only when neither log explains the end.
        if (!printMessages(session)) std::fprintf(stderr, "zrhost: the run was ended with status %08X\n", fatal);
        // Null when the end came before the first input, in which case there is no line to name.
        if (run.inputName)
            std::fprintf(stderr, "zrhost: %s: stopped at line %lld\n", run.inputName,
                         static_cast<long long>(run.lineNumber));
        run.failed = true;
    }
    if (out.error() != 0) {
        std::fprintf(stderr, "zrhost: cannot write the output: %s\n", std::strerror(out.error()));
        run.failed = true;
    }
    // Freed here and not in the work, because a fatal exit skips whatever code would follow it
    // there.
    session.freeString(run.expressionString);
    session.freeString(run.subject);
    session.freeString(run.result);
    if (!run.torn) client.destroyInstance(instance);
    if (run.failed) return 2;
    return run.found ? 0 : 1;
}

}  // namespace

int runScan(int argc, char** argv, const char* moduleDir) { return runCommand(argc, argv, moduleDir, Command::Scan); }

int runSubs(int argc, char** argv, const char* moduleDir) { return runCommand(argc, argv, moduleDir, Command::Subs); }

}  // namespace zrhost

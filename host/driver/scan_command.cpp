#include "driver/scan_command.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "driver/text_lines.h"
#include "kernel/module.h"
#include "nls/conversion.h"
#include "session/package_client.h"
#include "session/session.h"

namespace zrhost {
namespace {

struct Options {
    int32_t cei = 20;
    bool all = false;
    int groups = 0;
    bool hasTimes = false;
    int32_t times = 0;
    std::string expression;
    std::vector<std::string> files;
};

int usage(const char* command) {
    if (std::string(command) == "scan")
        std::fprintf(stderr, "usage: zrhost scan [--encoding NAME] [--all] [--groups N] EXPRESSION [FILE...]\n");
    else
        std::fprintf(stderr, "usage: zrhost subs [--encoding NAME] [--times N] EXPRESSION [FILE...]\n");
    return 2;
}

bool parseOptions(int argc, char** argv, bool scan, Options& options) {
    int i = 2;
    for (; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--encoding" && i + 1 < argc) {
            auto cei = encodingByName(argv[++i]);
            if (!cei) {
                std::fprintf(stderr, "zrhost: unknown encoding %s\n", argv[i]);
                return false;
            }
            options.cei = *cei;
        } else if (scan && arg == "--all") {
            options.all = true;
        } else if (scan && arg == "--groups" && i + 1 < argc) {
            options.groups = std::atoi(argv[++i]);
        } else if (!scan && arg == "--times" && i + 1 < argc) {
            options.hasTimes = true;
            options.times = std::atoi(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            break;
        }
    }
    if (i >= argc) return false;
    options.expression = argv[i++];
    for (; i < argc; ++i) options.files.push_back(argv[i]);
    return true;
}

// Prints what the packages reported, with the catalogue's texts.
void printMessages(Session& session) {
    for (const Message& m : session.instances().log().messages())
        std::fprintf(stderr, "zrhost: %08X %s\n", m.code, m.text().c_str());
    session.instances().log().clear();
}

// The expression in the input encoding when it converts without loss, else in
// UTF-8 as it was given.
void assignExpression(Session& session, _HX3String* expression, const std::string& utf8, int32_t cei) {
    bool decoded = false, encoded = false;
    std::u16string text = decode(20, utf8.data(), utf8.size(), &decoded);
    std::string bytes = encode(cei, text, &encoded);
    if (decoded && encoded && decode(cei, bytes.data(), bytes.size()) == text)
        session.assign(expression, bytes, cei);
    else
        session.assign(expression, utf8, 20);
}

void write(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

class Runner {
public:
    Runner(const char* moduleDir, const char* package) : package_(package) {
        client_ = std::make_unique<PackageClient>(session_.kernel(), session_.hx2(), session_.instances(),
                                                  modulePath(moduleDir, package), package);
    }
    ~Runner() {
        if (instance_) client_->destroyInstance(instance_);
    }

    bool start(const Options& options) {
        if (!client_->started()) {
            std::fprintf(stderr, "zrhost: %s\n", client_->error().c_str());
            return false;
        }
        instance_ = client_->createInstance();
        if (!instance_) {
            std::fprintf(stderr, "zrhost: cannot create an instance of %s\n", package_.c_str());
            return false;
        }
        using Construct = uint32_t (*)(PatscanInstance*);
        using Parse = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
        auto construct = client_->method<Construct>(toUtf16(package_), {});
        auto parse = client_->method<Parse>(u"parse", {ZRRK_HX3STRING});
        if (construct(instance_) != 0 || session_.instances().ended() > 0) {
            printMessages(session_);
            instance_ = nullptr;  // the failed constructor tore it down
            return false;
        }
        _HX3String* expression = session_.newString(options.cei, 0x7FFFFFFF, HX3STR_VARYING | HX3STR_ADAPTIVE);
        assignExpression(session_, expression, options.expression, options.cei);
        uint8_t status = 0;
        int32_t rc = parse(instance_, &status, expression);
        session_.freeString(expression);
        printMessages(session_);
        if (rc != 0) {
            if (rc > 0) std::fprintf(stderr, "zrhost: the expression was refused with code %d\n", rc);
            return false;
        }
        return true;
    }

    Session session_;
    std::unique_ptr<PackageClient> client_;
    PatscanInstance* instance_ = nullptr;
    std::string package_;
};

std::string prefix(int32_t cei, const std::string& ascii) { return encode(cei, toUtf16(ascii)); }

}  // namespace

int runScan(int argc, char** argv, const char* moduleDir) {
    Options options;
    if (!parseOptions(argc, argv, true, options)) return usage("scan");
    std::string data, error;
    if (!readInputs(options.files, data, error)) {
        std::fprintf(stderr, "zrhost: %s\n", error.c_str());
        return 2;
    }
    Runner runner(moduleDir, "patscan");
    if (!runner.start(options)) return 2;
    Session& session = runner.session_;
    PatscanInstance* instance = runner.instance_;
    using MatchAt = int64_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int64_t, const zrhxIndicator*);
    using Position = int64_t (*)(PatscanInstance*, uint8_t*);
    using GroupPosition = int64_t (*)(PatscanInstance*, uint8_t*, int32_t, const zrhxIndicator*);
    using Text = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
    using GroupText = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);
    auto& c = *runner.client_;
    auto matchAt = c.method<MatchAt>(u"match", {ZRRK_HX3STRING, ZRRK_BIGINT});
    auto start = c.method<Position>(u"getMatchStart", {});
    auto length = c.method<Position>(u"getMatchLength", {});
    auto text = c.method<Text>(u"getMatch", {ZRRK_HX3STRING});
    auto groupStart = c.method<GroupPosition>(u"getGroupStart", {ZRRK_INTEGER});
    auto groupLength = c.method<GroupPosition>(u"getGroupLength", {ZRRK_INTEGER});
    auto groupText = c.method<GroupText>(u"getGroup", {ZRRK_HX3STRING, ZRRK_INTEGER});

    const int32_t cei = options.cei;
    _HX3String* subject = session.newString(cei, 0x7FFFFFFF);
    _HX3String* result = session.newString(cei, 0x7FFFFFFF);
    bool matched = false, failed = false;
    const zrhxIndicator present = 0;
    int64_t lineNumber = 0;
    for (const std::string& line : splitLines(data, cei)) {
        ++lineNumber;
        session.assign(subject, line, cei);
        int64_t offset = 1;
        for (;;) {
            uint8_t status = 0;
            int64_t at = matchAt(instance, &status, subject, offset, &present);
            if (status != 4) failed = true;
            if (at <= 0) break;
            matched = true;
            int64_t s = start(instance, &status);
            int64_t n = length(instance, &status);
            text(instance, &status, result);
            std::string out = prefix(cei, std::to_string(lineNumber) + ":" + std::to_string(s) + ":" +
                                              std::to_string(n) + ":") + Session::bytesOf(result);
            for (int32_t g = 1; g <= options.groups; ++g) {
                const zrhxIndicator group = 0;
                int64_t gs = groupStart(instance, &status, g, &group);
                if (gs < 0) {
                    out += prefix(cei, "\t-");
                    continue;
                }
                int64_t gn = groupLength(instance, &status, g, &group);
                groupText(instance, &status, result, g, &group);
                out += prefix(cei, "\t" + std::to_string(gs) + ":" + std::to_string(gn) + ":") + Session::bytesOf(result);
            }
            write(out + prefix(cei, "\n"));
            if (!options.all) break;
            offset = s + (n > 0 ? n : 1);
        }
        printMessages(session);
        if (failed) break;
    }
    session.freeString(subject);
    session.freeString(result);
    std::fflush(stdout);
    if (failed) return 2;
    return matched ? 0 : 1;
}

int runSubs(int argc, char** argv, const char* moduleDir) {
    Options options;
    if (!parseOptions(argc, argv, false, options)) return usage("subs");
    std::string data, error;
    if (!readInputs(options.files, data, error)) {
        std::fprintf(stderr, "zrhost: %s\n", error.c_str());
        return 2;
    }
    Runner runner(moduleDir, "patsubs");
    if (!runner.start(options)) return 2;
    Session& session = runner.session_;
    PatscanInstance* instance = runner.instance_;
    using Apply = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
    using ApplyTimes = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);
    auto apply = runner.client_->method<Apply>(u"apply", {ZRRK_HX3STRING});
    auto applyTimes = runner.client_->method<ApplyTimes>(u"apply", {ZRRK_HX3STRING, ZRRK_INTEGER});

    const int32_t cei = options.cei;
    _HX3String* subject = session.newString(cei, 0x7FFFFFFF);
    bool replaced = false, failed = false;
    const zrhxIndicator present = 0;
    for (const std::string& line : splitLines(data, cei)) {
        session.assign(subject, line, cei);
        uint8_t status = 0;
        int32_t n = options.hasTimes ? applyTimes(instance, &status, subject, options.times, &present)
                                     : apply(instance, &status, subject);
        printMessages(session);
        if (status != 4) {
            failed = true;
            break;
        }
        if (n > 0) replaced = true;
        write(Session::bytesOf(subject) + prefix(cei, "\n"));
    }
    session.freeString(subject);
    std::fflush(stdout);
    if (failed) return 2;
    return replaced ? 0 : 1;
}

}  // namespace zrhost

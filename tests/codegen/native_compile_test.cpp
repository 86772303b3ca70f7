// How the stand-in C-compilation service compiles the wrappers: no text of a
// method row reaches the source or the compiler's command line, the compiler
// is the one fixed when the service starts whatever PATH says, no file stays
// behind, the compiler's messages arrive decoded as UTF-8, and services of
// two processes compile at the same time without meeting.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "native_fixture.h"

namespace nativetest {
namespace {

namespace fs = std::filesystem;

// Texts that a shell or a C compiler would take for something of their own.
const std::u16string kHostile[] = {
    u"m\"x\"",        u"m'x'",   u"m$(touch MARK)", u"m`touch MARK`", u"m*/ int evil; /*",
    u"m\ntouch MARK", u"m;touch MARK", u"m\\", u"m%s%P%n",
};

std::string utf8(const std::u16string& text) { return zrhost::toUtf8(text.data(), text.size()); }

// Every name and file below the directory.
std::vector<std::string> entries(const std::string& directory) {
    std::vector<std::string> out;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(directory, ignored))
        out.push_back(entry.path().string());
    return out;
}

// A scratch directory of the test, removed at its end.
class Scratch {
public:
    Scratch() {
        std::string pattern = testing::TempDir() + "/cc-test-XXXXXX";
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Sets an environment variable for one scope.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~EnvironmentVariable() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

int32_t doubled(void*, zrhxIndicator* retind, int32_t value, zrhxIndicator*) {
    *retind = 0;
    return value * 2;
}

using NativeCompile = NativeTest;

// Compiles the smallest method through the service, with its messages to
// `output` (or nowhere): true when no module comes of it.
bool smallestMethodFails(zrhost::CcService& service, zrStream* output) {
    zrccUnit* unit = zrccCreateUnit(service.service(), 0);
    zrccAppend(unit, 1, "int __mw(void) { return 7; }\n", -1);
    zrccModule* module = zrccCompile(unit, output, "Method Call");
    zrccEndUnit(unit);
    return module == nullptr;
}

TEST_F(NativeCompile, RowTextsReachNeitherTheSourceNorTheCommandLine) {
    Scratch scratch;
    const std::string mark = scratch.path() + "/MARK";
    std::vector<std::u16string> names;
    std::vector<zrhxClassInfo> classes;
    classes.reserve(std::size(kHostile));
    for (std::u16string name : kHostile) {
        // The shell commands would leave a mark in the scratch directory.
        if (size_t at = name.find(u"MARK"); at != std::u16string::npos) name.replace(at, 4, zrhost::toUtf16(mark));
        names.push_back(name);
    }
    // The class texts point into the names, which stay where they are now.
    for (const std::u16string& name : names)
        classes.push_back(zrhxClassInfo{nullptr, name.c_str(), name.c_str(), name.c_str(), nullptr});
    void* entry = method(doubled);
    for (size_t i = 0; i < names.size(); ++i) {
        // A row whose signature text is hostile too, which no call matches,
        // and the row that is built: hostile name and package classes.
        addRow(names[i], u"(I)I" + names[i], ZRHX_TypeInt, {{ZRHX_TypeInt}});
        addRow(names[i], u"(IP)I", ZRHX_TypeInt, {{ZRHX_TypeInt}, {ZRHX_TypeObj}}, {&classes[i]}, entry);
    }
    table();
    for (size_t i = 0; i < names.size(); ++i) {
        zrhxCallArgs* l = list();
        zrhxCallArgsAddInt(l, 21, 0);
        zrhxCallArgsAddPackage(l, nullptr);
        l->signature->firstClass->classInfo = &classes[i];
        const int32_t number = zrhxCallArgsResolveInt(l, names[i].c_str());
        ASSERT_EQ(number, static_cast<int32_t>(2 * i + 1)) << utf8(names[i]);
        int32_t result = 0;
        zrhxIndicator indicator = 1;
        EXPECT_EQ(zrhxCallArgsInvokeInt(l, number, &result, &indicator), 0);
        EXPECT_EQ(result, 42);
    }
    const std::vector<zrhost::CcService::UnitRecord> units = cc.units();
    ASSERT_EQ(units.size(), names.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const zrhost::CcService::UnitRecord& unit = units[i];
        EXPECT_TRUE(unit.compiled);
        for (const std::u16string& name : names)
            EXPECT_EQ(unit.source.find(utf8(name.substr(1))), std::string::npos) << utf8(name);
        // The command line: the compiler by its absolute path, fixed flags,
        // and the counter-named files of the private directory.
        ASSERT_EQ(unit.command.size(), 7u);
        const std::string stem = cc.directory() + "/unit" + std::to_string(i + 1);
        const std::vector<std::string> expected = {cc.compiler(), "-shared", "-fPIC", "-O0",
                                                   "-o", stem + ".so", stem + ".c"};
        EXPECT_EQ(unit.command, expected);
    }
    EXPECT_EQ(cc.compiler()[0], '/');
    EXPECT_FALSE(fs::exists(mark)) << "a shell ran a row's text";
}

// A `cc` that leaves a mark when it runs and fails.
std::string fakeCompiler(const std::string& directory) {
    const std::string path = directory + "/cc";
    std::ofstream(path) << "#!/bin/sh\ntouch '" << directory << "/RAN'\nexit 1\n";
    chmod(path.c_str(), 0755);
    for (const char* other : {"gcc", "x86_64-linux-gnu-gcc", "as", "ld", "collect2"})
        fs::create_symlink(path, directory + "/" + other);
    return path;
}

TEST_F(NativeCompile, ACompilerFirstOnPathIsNotRun) {
    Scratch scratch;
    fakeCompiler(scratch.path());
    const char* path = std::getenv("PATH");
    EnvironmentVariable first("PATH", scratch.path() + ":" + (path ? path : "/usr/bin:/bin"));
    zrhost::CcService service;  // starts with the fake first on PATH
    ASSERT_FALSE(service.compiler().empty());
    EXPECT_NE(fs::path(service.compiler()).parent_path(), fs::path(scratch.path()));
    zrccUnit* unit = zrccCreateUnit(service.service(), 0);
    zrccAppend(unit, 1, "int __mw(void) { return 7; }\n", -1);
    zrccModule* module = zrccCompile(unit, nullptr, "Method Call");
    ASSERT_NE(module, nullptr);
    auto* function = reinterpret_cast<int (*)()>(zrccLookup(module, "__mw"));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), 7);
    zrccEndUnit(unit);
    EXPECT_FALSE(fs::exists(scratch.path() + "/RAN")) << "the compiler was found through PATH";
}

TEST_F(NativeCompile, ACompilerThatIsNoAbsolutePathIsNeverRun) {
    Scratch scratch;
    const std::string fake = fakeCompiler(scratch.path());
    EnvironmentVariable first("PATH", scratch.path());
    for (const std::string& compiler : {std::string("cc"), std::string("./cc"), scratch.path() + "/none"}) {
        zrhost::CcService service(compiler);
        EXPECT_TRUE(service.compiler().empty()) << compiler;
        EXPECT_TRUE(smallestMethodFails(service, nullptr)) << compiler;
    }
    EXPECT_FALSE(fs::exists(scratch.path() + "/RAN"));
}

// The records written to a stream, as UTF-16 lines.
class RecordingStream {
public:
    zrStream* stream() { return &object_.base; }
    const std::vector<std::u16string>& records() const { return records_; }

private:
    static uint32_t write(zrStream* stream, const char16_t* text, int64_t units, uint32_t) {
        reinterpret_cast<Object*>(stream)->owner->records_.emplace_back(text, static_cast<size_t>(units));
        return 0;
    }
    static uint32_t close(zrStream*) { return 0; }
    static uint32_t release(void*) { return 0; }
    static constexpr zrStreamVt kVt = {{release}, write, close};
    struct Object {
        zrStream base;
        RecordingStream* owner;
    } object_{{&kVt}, this};
    std::vector<std::u16string> records_;
};

TEST_F(NativeCompile, FilesLastOnlyWhileTheyAreNeededAndTheDirectoryOnlyWhileTheServiceRuns) {
    Scratch scratch;
    EnvironmentVariable root("TMPDIR", scratch.path());
    std::string directory;
    {
        zrhost::CcService service;
        directory = service.directory();
        ASSERT_FALSE(directory.empty());
        EXPECT_EQ(fs::path(directory).parent_path(), fs::path(scratch.path())) << "made under TMPDIR";
        struct stat info {};
        ASSERT_EQ(stat(directory.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        // A build, a failed build, and a build again: the failure's files
        // are gone, and the next compile takes a new name.
        const char* sources[] = {"int __mw(void) { return 1; }\n", "int __mw(void) { return }\n",
                                 "int __mw(void) { return 3; }\n"};
        std::vector<zrccModule*> modules;
        for (const char* source : sources) {
            zrccUnit* unit = zrccCreateUnit(service.service(), 0);
            zrccAppend(unit, 1, source, -1);
            modules.push_back(zrccCompile(unit, nullptr, "Method Call"));
            zrccEndUnit(unit);
            EXPECT_TRUE(entries(directory).empty()) << source;
        }
        ASSERT_NE(modules[0], nullptr);
        EXPECT_EQ(modules[1], nullptr);
        ASSERT_NE(modules[2], nullptr);
        const std::vector<zrhost::CcService::UnitRecord> units = service.units();
        EXPECT_EQ(units[1].command[6], directory + "/unit2.c");
        EXPECT_EQ(units[2].command[6], directory + "/unit3.c") << "the failed compile's name is not used again";
        // Loaded objects stay usable after their files are gone.
        EXPECT_EQ(reinterpret_cast<int (*)()>(zrccLookup(modules[0], "__mw"))(), 1);
        EXPECT_EQ(reinterpret_cast<int (*)()>(zrccLookup(modules[2], "__mw"))(), 3);
    }
    EXPECT_FALSE(fs::exists(directory)) << "the directory outlives the service";
    EXPECT_TRUE(entries(scratch.path()).empty());
}

TEST_F(NativeCompile, TheCompilersMessagesArriveDecodedAsUtf8) {
    zrhost::CcService service;
    RecordingStream output;
    zrccUnit* unit = zrccCreateUnit(service.service(), 0);
    // A broken line that holds "é" (two UTF-8 bytes) and a "€" (three).
    zrccAppend(unit, 1, "int __mw(void) { return \"\xC3\xA9\xE2\x82\xAC\" + ; }\n", -1);
    EXPECT_EQ(zrccCompile(unit, output.stream(), "Method Call"), nullptr);
    zrccEndUnit(unit);
    ASSERT_FALSE(output.records().empty());
    bool sawSource = false, sawMessage = false;
    for (const std::u16string& record : output.records()) {
        for (char16_t unitOfText : record)
            EXPECT_FALSE(unitOfText >= 0xFF00) << "a byte widened on its own: " << utf8(record);
        // The source line, and the compiler's own quoting of it ("‘+’").
        if (record.find(u"\u00E9\u20AC") != std::u16string::npos) sawSource = true;
        if (record.find(u"error") != std::u16string::npos && record.find(u'\u2018') != std::u16string::npos)
            sawMessage = true;
    }
    EXPECT_TRUE(sawSource) << "the source line, with its non-ASCII text";
    EXPECT_TRUE(sawMessage) << "the compiler's message";
}

// A compiler that cannot be run, or a compile that cannot start, fails with
// a message on the output stream and leaves nothing behind.
TEST_F(NativeCompile, AServiceWithoutItsDirectoryFailsEveryCompileWithAMessage) {
    Scratch scratch;
    const std::string file = scratch.path() + "/plain-file";
    std::ofstream(file) << "not a directory\n";
    for (const std::string& root : {scratch.path() + "/missing", file}) {
        EnvironmentVariable variable("TMPDIR", root);
        zrhost::CcService service;
        EXPECT_TRUE(service.directory().empty()) << root;
        RecordingStream output;
        EXPECT_TRUE(smallestMethodFails(service, output.stream())) << root;
        bool told = false;
        for (const std::u16string& record : output.records())
            if (record.find(zrhost::toUtf16(root)) != std::u16string::npos) told = true;
        EXPECT_TRUE(told) << "no message names the directory " << root;
    }
    EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{file});
}

TEST_F(NativeCompile, ACompilerThatIsNoExecutableFileIsNamedInTheMessage) {
    Scratch scratch;
    const std::string missing = scratch.path() + "/no-such-cc";
    zrhost::CcService service(missing);
    RecordingStream output;
    EXPECT_TRUE(smallestMethodFails(service, output.stream()));
    bool told = false;
    for (const std::u16string& record : output.records())
        if (record.find(zrhost::toUtf16(missing)) != std::u16string::npos) told = true;
    EXPECT_TRUE(told) << "no message names the compiler";
}

// A compiler that leaves its own scratch files in TMPDIR and is then killed,
// after writing part of the object: nothing of it stays in the directory,
// and the message says how it ended.
TEST_F(NativeCompile, ACompilerKilledHalfwayLeavesNoFile) {
    Scratch scratch;
    const std::string path = scratch.path() + "/dying-cc";
    std::ofstream(path) << "#!/bin/sh\n"
                           "echo partial > \"$TMPDIR/ccscratch.s\"\n"
                           "mkdir \"$TMPDIR/ccscratch.d\" && echo x > \"$TMPDIR/ccscratch.d/x\"\n"
                           "echo partial > \"$5\"\n"
                           "kill -KILL $$\n";
    chmod(path.c_str(), 0755);
    zrhost::CcService service(path);
    ASSERT_EQ(service.compiler(), path);
    RecordingStream output;
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(smallestMethodFails(service, output.stream()));
        EXPECT_TRUE(entries(service.directory()).empty()) << "files of a killed compile stay";
    }
    bool told = false;
    for (const std::u16string& record : output.records())
        if (record.find(u"signal 9") != std::u16string::npos) told = true;
    EXPECT_TRUE(told) << "no message says that the compiler was killed";
}

// A compiler that says bytes that are no UTF-8 and reports what it was given:
// the bytes arrive as U+FFFD, and it sees no more of this process's
// environment than its own fixed variables, with input from /dev/null.
TEST_F(NativeCompile, TheCompilerGetsAFixedEnvironmentAndItsBadBytesBecomeReplacements) {
    Scratch scratch;
    const std::string report = scratch.path() + "/report";
    const std::string path = scratch.path() + "/reporting-cc";
    std::ofstream(path) << "#!/bin/sh\n"
                           "tr '\\0' '\\n' < /proc/$$/environ > '" << report << ".env'\n"
                           "readlink /proc/$$/fd/0 > '" << report << ".in'\n"
                           "printf 'bad \\377\\376 cut \\303\\n'\n"
                           "exit 1\n";
    chmod(path.c_str(), 0755);
    EnvironmentVariable secret("ZR_TEST_SECRET", "leaked");
    zrhost::CcService service(path);
    RecordingStream output;
    EXPECT_TRUE(smallestMethodFails(service, output.stream()));

    std::vector<std::string> environment;
    std::ifstream env(report + ".env");
    for (std::string line; std::getline(env, line);) environment.push_back(line);
    const std::vector<std::string> expected = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", "TMPDIR=" + service.directory()};
    EXPECT_EQ(environment, expected);
    std::string input;
    std::getline(std::ifstream(report + ".in"), input);
    EXPECT_EQ(input, "/dev/null");

    bool sawBad = false;
    for (const std::u16string& record : output.records()) {
        if (record.rfind(u"bad ", 0) == 0) {
            sawBad = true;
            EXPECT_EQ(record, u"bad \uFFFD\uFFFD cut \uFFFD");
        }
    }
    EXPECT_TRUE(sawBad);
}

// Compiles `count` units in one service of this process; 0 when every one
// was built, loaded and answered its own number.
int compileMany(int count) {
    zrhost::CcService service;
    for (int i = 0; i < count; ++i) {
        const std::string source = "int __mw(void) { return " + std::to_string(1000 + i) + "; }\n";
        zrccUnit* unit = zrccCreateUnit(service.service(), 0);
        zrccAppend(unit, 1, source.c_str(), -1);
        zrccModule* module = zrccCompile(unit, nullptr, "Method Call");
        zrccEndUnit(unit);
        if (!module) return 1;
        auto* function = reinterpret_cast<int (*)()>(zrccLookup(module, "__mw"));
        if (!function || function() != 1000 + i) return 2;
        if (!entries(service.directory()).empty()) return 3;
    }
    return 0;
}

TEST_F(NativeCompile, ServicesOfTwoProcessesCompileAtOnce) {
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(compileMany(6));
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
}  // namespace nativetest

// Each module exports exactly its four entry points, needs only libc and
// libm at load time, and carries the whole runtime support library as its
// own local code.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>

namespace {

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

std::set<std::string> words(const std::string& text) {
    std::set<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.insert(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

struct Library {
    const char* path;
    const char* entry;
};

void PrintTo(const Library& l, std::ostream* os) { *os << l.entry; }

class ModuleExports : public ::testing::TestWithParam<Library> {};

TEST_P(ModuleExports, ExportsExactlyItsEntryPoints) {
    std::string path = GetParam().path;
    auto exported = words(run("nm -D --defined-only " + path + " | awk '{print $3}'"));
    std::set<std::string> expected = {"zrextent", "zrextver", "zrvercn1", GetParam().entry};
    EXPECT_EQ(exported, expected);
}

TEST_P(ModuleExports, NeedsOnlyLibcAndLibm) {
#ifdef ZR_SANITIZED
    GTEST_SKIP() << "sanitizer builds add their run-time libraries";
#endif
    std::string path = GetParam().path;
    auto needed = words(run("readelf -d " + path + " | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'"));
    ASSERT_FALSE(needed.empty());
    for (const std::string& lib : needed)
        EXPECT_TRUE(lib == "libc.so.6" || lib == "libm.so.6") << lib;
    // Its own symbols bind to itself.
    EXPECT_NE(run("readelf -d " + path).find("SYMBOLIC"), std::string::npos);
}

// The symbol table (not the dynamic one): name and type letter of every
// symbol that the module defines.
std::set<std::string> definedSymbols(const std::string& path) {
    return words(run("nm --defined-only " + path + " | awk '{print $3 \" \" $2}'"));
}

TEST_P(ModuleExports, CarriesTheGeneratedCodeSupportAsLocalCode) {
    const auto symbols = definedSymbols(GetParam().path);
    ASSERT_FALSE(symbols.empty()) << "the module has no symbol table";
    // Functions that nothing in the packages calls, only generated code.
    for (const char* name : {"zrhxKeywordToken", "zrhxNameMangle", "zrhxSymLookup", "zrhxCallArgsCreate",
                             "zrhxCallArgsInvokeInt", "zrhxBuildMethodWrapper"}) {
        EXPECT_TRUE(symbols.count(std::string(name) + " t")) << name << " is not a local function of the module";
        EXPECT_FALSE(symbols.count(std::string(name) + " T")) << name << " is global";
    }
}

TEST_P(ModuleExports, CarriesEveryFunctionOfTheRuntimeArchive) {
    const auto symbols = definedSymbols(GetParam().path);
    // Every function with external linkage in the archive.
    const auto archive = words(run(std::string("nm --defined-only ") + ZR_RUNTIME_ARCHIVE +
                                   " | awk '$2 == \"T\" {print $3}' | sort -u"));
    ASSERT_GT(archive.size(), 300u);
    size_t missing = 0;
    for (const std::string& name : archive) {
        if (!symbols.count(name + " t") && !symbols.count(name + " T")) {
            if (++missing <= 10) ADD_FAILURE() << name << " is not in the module";
        }
    }
    EXPECT_EQ(missing, 0u);
}

INSTANTIATE_TEST_SUITE_P(BothPackages, ModuleExports,
                         ::testing::Values(Library{ZR_PATSCAN_PATH, "patscan"}, Library{ZR_PATSUBS_PATH, "patsubs"}),
                         [](const auto& info) { return std::string(info.param.entry); });

}  // namespace

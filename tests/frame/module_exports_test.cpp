// Each module exports exactly its four entry points and needs only libc and
// libm at load time.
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

INSTANTIATE_TEST_SUITE_P(BothPackages, ModuleExports,
                         ::testing::Values(Library{ZR_PATSCAN_PATH, "patscan"}, Library{ZR_PATSUBS_PATH, "patsubs"}),
                         [](const auto& info) { return std::string(info.param.entry); });

}  // namespace

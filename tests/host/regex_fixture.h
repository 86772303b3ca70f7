// A kernel with the engine installed, regular-expression objects made through
// the extension as a package makes them, and string values filled by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "hx3/string.h"
#include "kernel/kernel.h"
#include "regex/regex_host.h"
#include "zr/regex.h"

namespace zrtest {

// Gives each test its own kernel, pool and loaded extension, and checks afterwards that nothing
// was left behind. Objects from make and strings from text belong to the fixture until TearDown,
// so tests pass plain pointers around. The helpers call through the object's function table and
// hand back its codes unchanged. TearDown depends on its order: objects go before the live counts
// are compared, string buffers before the pool is checked, and the extension and pool last.
class RegexTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The switches are static, so they would carry over from one test to the next within the
        // process.
        zrhost::RegexHost::clearForcedResults();
        zrhost::RegexHost::failEngineAllocation(0);
        zrhost::RegexHost::install(kernel);
        pool = kernel.createPool("regex tests");
        ASSERT_NE(pool, nullptr);
        // The 7 passed below is the number of characters in this name, without the terminator.
        const char16_t name[] = u"zrepcre";
        extension = static_cast<zrepcreExtension*>(
            kernel.table()->loadExtension(kernel.table(), name, 7, nullptr));
        ASSERT_NE(extension, nullptr);
        // Baselines are taken after the load, so whatever the loaded extension itself holds is not
        // counted as a leak. TearDown compares while the extension is still held.
        baseObjects = zrhost::RegexHost::liveObjects();
        baseEngineBlocks = zrhost::RegexHost::liveEngineBlocks();
    }

    void TearDown() override {
        zrhost::RegexHost::clearForcedResults();
        zrhost::RegexHost::failEngineAllocation(0);
        // A test may leave this armed: the out-of-memory test for group text arms it and does not
        // turn it off.
        kernel.failAllocation(0);
        for (zrRegex* re : objects) zrRelease(re);
        objects.clear();
        EXPECT_EQ(zrhost::RegexHost::liveObjects(), baseObjects);
        EXPECT_EQ(zrhost::RegexHost::liveEngineBlocks(), baseEngineBlocks);
        // Skips strings without a buffer and those marked HX3STR_EXTBUF, whose buffer belongs to
        // the test. A test that frees a buffer itself must set s to null.
        for (_HX3String& str : strings)
            if (str.s && !(str.flags & HX3STR_EXTBUF)) zrPoolFree(str.pool, str.s);
        // Covers buffers that groupText allocated as well, since they replace s in a string freed
        // above.
        EXPECT_EQ(kernel.liveBlocks(pool), 0u);
        EXPECT_EQ(kernel.refusedPointers(), 0u);
        zrRelease(extension);
        EXPECT_EQ(kernel.releases("zrepcre"), kernel.loads("zrepcre"));
        zrRelease(pool);
    }

    zrRegex* make() {
        // Starts as a nonzero value, so the 0 expected below must have been written by create.
        uint32_t status = 0xFFFFFFFF;
        zrRegex* re = extension->vt->create(extension, &status, nullptr, "hxpscan");
        EXPECT_NE(re, nullptr);
        EXPECT_EQ(status, 0u);
        // TearDown releases every entry without a null check, so a failed create is not stored.
        if (re) objects.push_back(re);
        return re;
    }

    // A varying string value whose buffer comes from the test pool.
    _HX3String* text(std::string_view bytes, int32_t cei = HX3_CEI_COMMON, int64_t maxlen = 4096) {
        _HX3String& str = strings.emplace_back();
        str.maxlen = maxlen;
        str.curlen = static_cast<int64_t>(bytes.size());
        str.pool = pool;
        str.cei = cei;
        str.flags = HX3STR_VARYING;
        if (!bytes.empty()) {
            str.s = static_cast<uint8_t*>(zrPoolAlloc(pool, bytes.size(), 0));
            std::memcpy(str.s, bytes.data(), bytes.size());
            // The buffer is exactly as long as the text, so a result even one byte longer does not
            // fit in it.
            str.alloclen = static_cast<int64_t>(bytes.size());
        }
        return &str;
    }
    _HX3String* latin1(std::string_view bytes) { return text(bytes, HX3_CEI_LATIN1); }
    _HX3String* nullString(int32_t cei = HX3_CEI_COMMON) {
        _HX3String* str = text("", cei);
        // A negative curlen marks the null value, which is distinct from the empty string with
        // curlen 0.
        str->curlen = -1;
        return str;
    }

    static std::string value(const _HX3String* str) {
        if (str->curlen < 0) return "<null>";
        return std::string(reinterpret_cast<const char*>(str->s), static_cast<size_t>(str->curlen));
    }

    int32_t compile(zrRegex* re, std::string_view expression, int32_t cei = HX3_CEI_COMMON) {
        return re->vt->compile(re, text(expression, cei), 0);
    }
    int32_t compileSubst(zrRegex* re, std::string_view expression, int32_t cei = HX3_CEI_COMMON) {
        return re->vt->compileSubst(re, text(expression, cei));
    }
    // An object compiled from the expression, for the expression's encoding.
    zrRegex* compiled(std::string_view expression, int32_t cei = HX3_CEI_COMMON) {
        zrRegex* re = make();
        // A failed compile is recorded, but the object is still returned and the test goes on with
        // it.
        EXPECT_EQ(compile(re, expression, cei), 0) << expression;
        return re;
    }
    zrRegex* compiledSubst(std::string_view expression, int32_t cei = HX3_CEI_COMMON) {
        zrRegex* re = make();
        EXPECT_EQ(compileSubst(re, expression, cei), 0) << expression;
        return re;
    }

    static int64_t find(zrRegex* re, const _HX3String* subject, int64_t start = 0) {
        // Both the start and the answer count characters, not bytes; a negative answer is an
        // engine code.
        return re->vt->find(re, subject, start);
    }
    static int64_t start(zrRegex* re, int32_t group) { return re->vt->groupStart(re, group); }
    static int64_t end(zrRegex* re, int32_t group) { return re->vt->groupEnd(re, group); }
    static int64_t length(zrRegex* re, int32_t group) { return re->vt->groupLength(re, group); }
    // The group's text as groupText writes it, or "<code N>" for an engine code.
    std::string groupText(zrRegex* re, int32_t group) {
        // The result string has the default maximum of 4096 bytes, so a longer group would come
        // back cut.
        _HX3String* out = text("");
        int32_t rc = re->vt->groupText(re, out, group);
        if (rc < 0) return "<code " + std::to_string(rc) + ">";
        return value(out);
    }

    zrhost::Kernel kernel;
    zrPool* pool = nullptr;
    zrepcreExtension* extension = nullptr;
    std::vector<zrRegex*> objects;
    // A deque keeps its elements in place when it grows at the end, so pointers handed out by text
    // stay valid. A vector would move them.
    std::deque<_HX3String> strings;
    size_t baseObjects = 0;
    size_t baseEngineBlocks = 0;
};

}  // namespace zrtest

// A package library loaded into a whole stand-in platform, with its methods
// found in the registered table by name and parameter types, and what every
// package test checks at its end: nothing leaked, nothing foreign freed.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "hx3/package.h"
#include "hx3/string.h"
#include "regex/regex_host.h"
#include "session/package_client.h"
#include "session/session.h"
#include "strings/string_context.h"

namespace zrtest {

using Construct = uint32_t (*)(PatscanInstance*);
using ConstructExpr = uint32_t (*)(PatscanInstance*, _HX3String*);
using Parse = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);

class PackageTest : public ::testing::Test {
public:
    PackageTest(const char* path, const char* package) : package_(package) {
        client = std::make_unique<zrhost::PackageClient>(session.kernel(), session.hx2(), session.instances(), path,
                                                         package);
    }

    void SetUp() override {
        ASSERT_TRUE(client->started()) << client->error();
        instance = client->createInstance();
        ASSERT_NE(instance, nullptr);
        poolsAtStart = session.kernel().livePools();
    }

    void TearDown() override {
        for (_HX3String* s : strings_) session.freeString(s);
        strings_.clear();
        if (instance && session.instances().liveInstances() > 0) client->destroyInstance(instance);
        zrhost::RegexHost::clearForcedResults();
        EXPECT_EQ(session.instances().liveInstances(), 0);
        EXPECT_EQ(session.instances().leakedAtEnd(), 0u) << "blocks left in the instance's allocator";
        EXPECT_EQ(session.kernel().refusedPointers(), 0u);
        EXPECT_EQ(zrhost::RegexHost::liveObjects(), 0u);
    }

    // The constructors.
    uint32_t construct() {
        return client->method<Construct>(toUtf16(package_), {})(instance);
    }
    uint32_t construct(const std::string& expression, int32_t cei = 20) {
        return client->method<ConstructExpr>(toUtf16(package_), {ZRRK_HX3STRING})(instance, text(expression, cei));
    }
    int32_t parse(_HX3String* expression) {
        return client->method<Parse>(u"parse", {ZRRK_HX3STRING})(instance, &status, expression);
    }
    int32_t parse(const std::string& expression, int32_t cei = 20) { return parse(text(expression, cei)); }

    // A VARCHAR (or, with fixed, CHAR) string value holding bytes in an
    // encoding; freed at the end of the test.
    _HX3String* text(const std::string& bytes, int32_t cei = 20, int64_t maxlen = 0x7FFFFFFF, bool fixed = false) {
        _HX3String* s = session.newString(cei, maxlen, fixed ? 0 : HX3STR_VARYING);
        strings_.push_back(s);
        EXPECT_EQ(session.assign(s, bytes, cei), 0u);
        return s;
    }
    // An adaptive value: it may take another encoding when assigned.
    _HX3String* adaptive(const std::string& bytes, int32_t cei, int64_t maxlen, bool fixed = false) {
        _HX3String* s = session.newString(cei, maxlen, HX3STR_ADAPTIVE | (fixed ? 0 : HX3STR_VARYING));
        strings_.push_back(s);
        EXPECT_EQ(session.assign(s, bytes, cei), 0u);
        return s;
    }
    // A VARCHAR value on a buffer of its creator that holds fewer bytes than
    // it declares.
    _HX3String* onBuffer(const std::string& bytes, int32_t cei, int64_t maxlen, size_t bufferBytes) {
        uint8_t* buffer = buffers_.emplace_back(bufferBytes).data();
        auto* s = new _HX3String{};
        HX3StrInit(session.program().globalBlock(), session.program().root(), cei, session.stringPool(), buffer, 0,
                   maxlen, static_cast<int64_t>(bufferBytes), HX3STR_VARYING, HX3STRINIT_SETMISSING, s);
        strings_.push_back(s);
        EXPECT_EQ(session.assign(s, bytes, cei), 0u);
        return s;
    }
    _HX3String* null(int32_t cei = 20, int64_t maxlen = 0x7FFFFFFF, bool fixed = false) {
        _HX3String* s = session.newString(cei, maxlen, fixed ? 0 : HX3STR_VARYING);
        strings_.push_back(s);
        return s;
    }

    // Reports through the owner, in order, as (via, code).
    std::vector<std::pair<std::string, uint32_t>> reports() {
        std::vector<std::pair<std::string, uint32_t>> out;
        for (auto& m : session.instances().log().messages()) out.emplace_back(m.via, m.code);
        return out;
    }
    std::vector<zrhost::Message> messages() { return session.instances().log().messages(); }
    void clearReports() { session.instances().log().clear(); }
    uint8_t failStatus() const { return 12; }  // what the stand-in's instances answer

    static std::u16string toUtf16(const std::string& s) { return zrhost::toUtf16(s); }

    zrhost::Session session;
    std::unique_ptr<zrhost::PackageClient> client;
    PatscanInstance* instance = nullptr;
    uint8_t status = 0;
    size_t poolsAtStart = 0;

private:
    std::string package_;
    std::vector<_HX3String*> strings_;
    std::deque<std::vector<uint8_t>> buffers_;  // outlive the strings on them
};

}  // namespace zrtest

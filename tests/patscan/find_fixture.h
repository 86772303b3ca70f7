// The find package through its registered methods.
#pragma once

#include "support/package_fixture.h"

namespace zrtest {

// Lets tests call the find package's methods like plain functions, each looked up by name and
// parameter type list. The calls share one instance and one status, so match has to run before the
// calls that ask about its result.
class FindTest : public PackageTest {
public:
    FindTest() : PackageTest(ZR_PATSCAN_PATH, "patscan") {}

    using Match = int64_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
    using MatchAt = int64_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int64_t, const zrhxIndicator*);
    using Text = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*);
    using GroupText = int32_t (*)(PatscanInstance*, uint8_t*, _HX3String*, int32_t, const zrhxIndicator*);
    using Position = int64_t (*)(PatscanInstance*, uint8_t*);
    using GroupPosition = int64_t (*)(PatscanInstance*, uint8_t*, int32_t, const zrhxIndicator*);

    int64_t match(_HX3String* subject) {
        // The type list selects this overload over the one with an offset, so it must agree with
        // the function pointer type.
        return client->method<Match>(u"match", {ZRRK_HX3STRING})(instance, &status, subject);
    }
    int64_t match(_HX3String* subject, int64_t offset, zrhxIndicator indicator = 0) {
        // The offset goes by value with its indicator by address; the default 0 marks it as
        // present.
        return client->method<MatchAt>(u"match", {ZRRK_HX3STRING, ZRRK_BIGINT})(instance, &status, subject, offset,
                                                                               &indicator);
    }
    int32_t getMatch(_HX3String* result) {
        return client->method<Text>(u"getMatch", {ZRRK_HX3STRING})(instance, &status, result);
    }
    int32_t getGroup(_HX3String* result, int32_t group, zrhxIndicator indicator = 0) {
        return client->method<GroupText>(u"getGroup", {ZRRK_HX3STRING, ZRRK_INTEGER})(instance, &status, result,
                                                                                      group, &indicator);
    }
    // The name picks the getter, all of one signature: for an x at character 301, getMatchStart
    // gives 301 and getMatchEnd 302, one past the match.
    int64_t matchPosition(const char16_t* name) { return client->method<Position>(name, {})(instance, &status); }
    int64_t groupPosition(const char16_t* name, int32_t group, zrhxIndicator indicator = 0) {
        return client->method<GroupPosition>(name, {ZRRK_INTEGER})(instance, &status, group, &indicator);
    }
};

}  // namespace zrtest

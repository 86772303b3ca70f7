// The regular-expression engine extension zrepcre and its objects.
#pragma once

#include <cstdint>

#include "zr/object.h"

extern "C" {

struct _HX3String;
struct zrRegex;

// Engine codes.
inline constexpr int32_t ZREPCRE_NOT_COMPILED = -202;
inline constexpr int32_t ZREPCRE_NO_MATCH_STATE = -203;
inline constexpr int32_t ZREPCRE_WRONG_ENCODING = -204;
// engineMessage has no case for this code, so passing it there gives the general kEngineFailed
// message.
inline constexpr int32_t ZREPCRE_GROUP_UNSET = -205;
inline constexpr int32_t ZREPCRE_BAD_EXPRESSION = -206;
inline constexpr int32_t ZREPCRE_NO_MEMORY = -207;
inline constexpr int32_t ZREPCRE_INTERNAL = -208;
inline constexpr int32_t ZREPCRE_LIMIT = -211;
inline constexpr int32_t ZREPCRE_BAD_TEXT = -216;
inline constexpr int32_t ZREPCRE_GROUP_RANGE = -217;
inline constexpr int32_t ZREPCRE_NEGATIVE_OFFSET = -218;
inline constexpr int32_t ZREPCRE_BAD_TIMES = -219;
inline constexpr int32_t ZREPCRE_NOT_SUBSTITUTION = -220;
// Results of find that go back to the program as they are.
inline constexpr int64_t ZREPCRE_NO_MATCH = -1;
// The values -1 and -2 stand apart from the error codes, which run from -202 downwards. A caller
// of find has to test for these two before it treats a negative result as a failure.
inline constexpr int64_t ZREPCRE_OFFSET_PAST_END = -2;

// The release slot comes first, which lets zrRelease free an engine object through a void pointer.
struct zrRegexVt {
    zrObjectVt base;
    // The result 0 means compiled and a negative one is an engine code. A positive result does not
    // count as compiled either, though parse hands it to its caller unreported.
    int32_t (*compile)(zrRegex* re, const _HX3String* expression, uint32_t flags);
    int32_t (*compileSubst)(zrRegex* re, const _HX3String* expression);
    int64_t (*find)(zrRegex* re, const _HX3String* subject, int64_t start);
    int32_t (*groupText)(zrRegex* re, _HX3String* result, int32_t group);
    int64_t (*groupStart)(zrRegex* re, int32_t group);
    int64_t (*groupEnd)(zrRegex* re, int32_t group);
    int64_t (*groupLength)(zrRegex* re, int32_t group);
    int32_t (*apply)(zrRegex* re, _HX3String* subject, int32_t reserved);
    int32_t (*applyTimes)(zrRegex* re, _HX3String* subject, int32_t times);
};
struct zrRegex {
    const zrRegexVt* vt;
};

struct zrepcreExtension;
struct zrepcreVt {
    zrObjectVt base;
    zrRegex* (*create)(zrepcreExtension* ext, uint32_t* status, void* contextHandle,
                       const char* packageName);
};
struct zrepcreExtension {
    const zrepcreVt* vt;
};

}  // extern "C"

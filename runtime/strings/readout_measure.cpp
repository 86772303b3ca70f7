// Measuring a string value: characters, length without trailing blanks,
// and the widest character of its encoding; the character-count cache.
#include "primitives/wide_trim.h"
#include "strings/assign.h"
#include "strings/string_ops_internal.h"

namespace {

// Characters in the first n bytes of the value.
uint32_t countChars(_HX3String* str, int64_t n, uint64_t* count) {
    if (n <= 0) {
        *count = 0;
        return 0;
    }
    // The cheap cases come first: one byte per character needs no service, and UTF-16 counts
    // units, so a surrogate pair counts as 2.
    if (hx3::oneBytePerChar(str)) {
        *count = static_cast<uint64_t>(n);
        return 0;
    }
    if (str->cei == HX3_CEI_UTF16) {
        *count = static_cast<uint64_t>(n) / 2;
        return 0;
    }
    uint32_t status = HX3StringContextGetSMH(str->ctx, str->cei);
    if (status) return status;
    zrnlsSM* sm = str->ctx->entries[str->cei].sm;
    int64_t chars = 0;
    status = sm->vt->numChars(sm, str->s, n, 0, &chars);
    if (status) {
        status = HX3StrCheckStatus(str->ctx, status, "zrnlsNumChars");
        if (status) return status;
    }
    *count = static_cast<uint64_t>(chars);
    return 0;
}

// Returns bytes in every encoding. For UTF-16 the trim works in units and the result is doubled:
// "ab" with three blanks is 10 bytes, trims to 2 units and gives 4.
int64_t trimmedBytes(const _HX3String* str) {
    const int64_t length = hx3::readLength(str);
    if (length <= 0) return 0;
    if (str->cei == HX3_CEI_UTF16)
        return 2 * zrWTrimLen(reinterpret_cast<const char16_t*>(str->s), length / 2, ZR_TRIM_BLANKS);
    return str->sm->vt->trimLength(str->sm, str->s, length, 0);
}

}  // namespace

// Without encoding properties the SBCS flag still proves a width of 1; otherwise 0 says that the
// width is not known.
extern "C" int32_t HX3StrMaxBytesPerChar(_HX3String* str) {
    const zrnlsEncodingProps* props = hx3::propsOf(str);
    if (props) return props->maxBytesPerChar;
    return (str->flags & HX3STR_SBCS) ? 1 : 0;
}

extern "C" uint32_t HX3StrNumChars(_HX3String* str, uint64_t* count) {
    if (str->curlen < 0) {
        *count = 0;
        return 0;
    }
    uint64_t chars = 0;
    uint32_t status = countChars(str, hx3::readLength(str), &chars);
    if (status) return status;
    // The count is stored only after success, and the flag marks it as valid, so code that changes
    // the text has to clear the flag, as the padding operations do through HX3STR_CACHED_FACTS.
    str->charCount = static_cast<int64_t>(chars);
    str->flags |= HX3STR_CHARCNT;
    *count = chars;
    return 0;
}

extern "C" uint32_t HX3StrTrimLen(_HX3String* str, uint64_t* bytes) {
    int64_t n = trimmedBytes(str);
    *bytes = n > 0 ? static_cast<uint64_t>(n) : 0;
    return 0;
}

// Leaves charCount alone, because that holds the count of the whole value: for a single-byte "ab"
// with three blanks HX3StrNumChars stores 5, while this answers 2.
extern "C" uint32_t HX3StrTrimNumChars(_HX3String* str, uint64_t* count) {
    if (str->curlen < 0) {
        *count = 0;
        return 0;
    }
    int64_t bytes = trimmedBytes(str);
    if (bytes <= 0) {
        *count = 0;
        return 0;
    }
    uint64_t chars = 0;
    uint32_t status = countChars(str, bytes, &chars);
    if (status) return status;
    *count = chars;
    return 0;
}

// Validation of a string's invariants (slot 0): the single-byte table checks
// lengths, the multi-byte table also counts and caches the characters.
#include "strings/diagnostics.h"
#include "strings/string_ops_internal.h"

namespace hx3 {
namespace {

// Decides whether a string record's lengths, flags and buffer size agree, answering 1 or 0 and
// reporting the record's fields when they do not. The single-byte check compares lengths only. The
// multi-byte check recounts the characters, stores the new count in the record, and compares it
// with the declared limit and with a count cached earlier.
void text(const char16_t* value, int64_t& length, const char16_t*& pointer) {
    length = 0;
    while (value[length]) ++length;
    pointer = value;
}

// Without a context or its gcb no message is made; the caller still answers 0.
void reportInvalid(_HX3String* str, int64_t previous, int64_t counted) {
    if (!str->ctx || !str->ctx->gcb) return;
    int64_t kindLength, modeLength;
    const char16_t *kind, *mode;
    text(str->flags & HX3STR_VARYING ? u"VARCHAR" : u"CHAR", kindLength, kind);
    text(str->flags & HX3STR_ANSI ? u"ANSI" : u"QEL", modeLength, mode);
    report(str->ctx->gcb, kStatusInvalidValue, kindLength, kind, maxChars(str), static_cast<int64_t>(str->cei),
           modeLength, mode, str->curlen, str->maxlen, str->alloclen, static_cast<int64_t>(str->flags), previous,
           counted);
}

// A varying value may be shorter than maxlen, but a fixed one must fill it: with maxlen 10, curlen
// 8 holds only for VARYING.
bool lengthsHold(const _HX3String* str) {
    if (str->flags & HX3STR_VARYING)
        return str->curlen == -1 || (str->curlen >= 0 && str->curlen <= str->maxlen && str->curlen <= str->alloclen);
    // A fixed value may be null only in ANSI mode.
    if (str->curlen == -1) return (str->flags & HX3STR_ANSI) != 0;
    return str->curlen == str->maxlen && str->curlen <= str->alloclen;
}

// Counts the characters of a non-null value; false when they cannot be
// counted. A value longer than its buffer is never read.
bool countChars(_HX3String* str, int64_t* count) {
    *count = 0;
    if (str->curlen == 0) return true;
    if (oneBytePerChar(str)) {
        *count = str->curlen;
        return true;
    }
    // Counts two-byte units, so a surrogate pair counts as two characters.
    if (str->cei == HX3_CEI_UTF16) {
        *count = str->curlen / 2;
        return true;
    }
    if (!str->sm || !str->s || str->curlen > str->alloclen) return false;
    int64_t counted = 0;
    uint32_t status = str->sm->vt->numChars(str->sm, str->s, str->curlen, 0, &counted);
    // A status that HX3StrCheckStatus turns into 0 does not stop the count from being used.
    if (status && HX3StrCheckStatus(str->ctx, status, "zrnlsNumChars")) return false;
    *count = counted;
    return true;
}

}  // namespace
}  // namespace hx3

extern "C" int32_t HX3StrValidateSBCS(_HX3String* str) {
    if (hx3::lengthsHold(str)) return 1;
    hx3::reportInvalid(str, -1, -1);
    return 0;
}

extern "C" int32_t HX3StrValidateMBCS(_HX3String* str) {
    using namespace hx3;
    const bool known = (str->flags & 0x0100) && (str->flags & 0x0400);
    int64_t previous = 0;
    // Taken before the recount overwrites charCount; otherwise the comparison below would test the
    // new count against itself.
    if (known) previous = str->curlen <= 0 ? 0 : (str->flags & HX3STR_SBCS) ? str->curlen : str->charCount;

    bool valid = false;
    int64_t count = 0;
    if (str->curlen == -1) {
        valid = (str->flags & HX3STR_NULLABLE) != 0;
    } else if (str->curlen >= 0) {
        if (countChars(str, &count)) {
            // The new count is kept even if the checks below then find the value invalid.
            str->charCount = count;
            str->flags |= HX3STR_CHARCNT;
            const bool nullable = (str->flags & HX3STR_NULLABLE) != 0;
            const int64_t limit = maxChars(str);
            // A nullable value needs room only for curlen, any other for the whole of maxlen. With
            // a limit of 4 characters, a count of 3 passes for VARYING but fails for a fixed
            // value. A cached count of 5 against a recount of 3 fails for both.
            valid = str->curlen <= str->maxlen &&
                    (nullable ? str->curlen <= str->alloclen : str->maxlen <= str->alloclen) &&
                    count <= str->curlen &&
                    ((str->flags & HX3STR_VARYING) ? count <= limit : count == limit) &&
                    (!known || previous == count);
        } else {
            count = 0;
        }
    }
    if (valid) return 1;
    reportInvalid(str, previous, count);
    return 0;
}

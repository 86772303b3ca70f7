/*
 * Turns counted UTF-16 names into C-safe bytes and brings them, in place, into lower-cased,
 * unquoted or quoted form. The mangling path picks a prefix from the quote, reserved-word and
 * identifier tests and then runs the shared escape. The in-place path first tests the leading
 * units and leaves names that fail untouched. No buffer size is passed in, so each caller must
 * provide room for the longest result beforehand.
 */
#include "codegen/mangle.h"

#include "primitives/char_case.h"

namespace {

constexpr char16_t kDoubleQuote = u'"';
constexpr char16_t kUnderscore = u'_';
constexpr char16_t kFullStop = u'.';

constexpr char kQuotedPrefix[] = "__q__";
constexpr char kReservedPrefix[] = "__r__";
constexpr char kEscapedPrefix[] = "__e__";
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isLetter(char16_t u) { return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z'); }
bool isDigit(char16_t u) { return u >= u'0' && u <= u'9'; }

bool isPlainIdentifier(const char16_t* name, int64_t length) {
    if (!name || length <= 0) return false;
    if (!isLetter(name[0]) && name[0] != kUnderscore) return false;
    for (int64_t i = 1; i < length; ++i)
        if (!isLetter(name[i]) && !isDigit(name[i]) && name[i] != kUnderscore) return false;
    return true;
}

// Such a name is a plain identifier, yet zrhxNameNormalize leaves its quotes on and zrhxNameQuote
// adds them, so the two must keep sharing this test.
bool startsWithTwoUnderscores(const char16_t* name, int64_t length) {
    return length >= 2 && name[0] == kUnderscore && name[1] == kUnderscore;
}

// Writes the escape of the name at `out` and returns the position of its NUL.
char* escape(char* out, const char16_t* name, int32_t length, bool keepFileSigns) {
    // Each UTF-16 unit is escaped on its own, so a surrogate pair gives two escapes. A space
    // (0x0020) becomes "_0020", five bytes for one unit. A zero or negative length skips the loop
    // and leaves just the NUL.
    for (int32_t i = 0; i < length; ++i) {
        const char16_t u = name[i];
        if (isLetter(u) || isDigit(u) || u == kUnderscore ||
            (keepFileSigns && (u == u'.' || u == u'-' || u == u','))) {
            *out++ = static_cast<char>(u);
            continue;
        }
        *out++ = '_';
        *out++ = kHexDigits[(u >> 12) & 0xF];
        *out++ = kHexDigits[(u >> 8) & 0xF];
        *out++ = kHexDigits[(u >> 4) & 0xF];
        *out++ = kHexDigits[u & 0xF];
    }
    *out = 0;
    return out;
}

char* copyPrefix(char* out, const char* prefix) {
    while (*prefix) *out++ = *prefix++;
    return out;
}

// Whether normalising and lower-casing outside quotes touch a name at all,
// by its first units (the name holds at least one unit).
bool passesCaseGate(const char16_t* name, int32_t length) {
    const char16_t first = name[0];
    // ".Abc" and "." pass, while ".1" and "1a" do not and keep their case.
    if (first == kFullStop) return length == 1 || isLetter(name[1]);
    return first == kDoubleQuote || first == kUnderscore || isLetter(first);
}

}  // namespace

extern "C" {

// Keep the words in lower case, rows of one first letter together and the empty row last, because
// the search compares a lower-cased first letter, stops at the end of that letter's group and
// relies on length 0 to end. A word of nine units or more would also need a higher
// ZRHX_C_RESERVED_LIMIT.
const zrhxCReservedWord zrhxCReservedWords[ZRHX_C_RESERVED_ROWS] = {
    {u"asm", 3},      {u"auto", 4},     {u"break", 5},    {u"case", 4},     {u"char", 4},
    {u"chip", 4},     {u"const", 5},    {u"continue", 8}, {u"default", 7},  {u"do", 2},
    {u"double", 6},   {u"else", 4},     {u"enum", 4},     {u"extern", 6},   {u"far", 3},
    {u"float", 5},    {u"for", 3},      {u"fortran", 7},  {u"goto", 4},     {u"if", 2},
    {u"inline", 6},   {u"int", 3},      {u"long", 4},     {u"near", 4},     {u"pascal", 6},
    {u"register", 8}, {u"restrict", 8}, {u"return", 6},   {u"short", 5},    {u"signed", 6},
    {u"sizeof", 6},   {u"static", 6},   {u"struct", 6},   {u"switch", 6},   {u"typedef", 7},
    {u"union", 5},    {u"unsigned", 8}, {u"void", 4},     {u"volatile", 8}, {u"while", 5},
    {u"", 0},
};

int32_t zrhxNameIsCReserved(const char16_t* name, int32_t length) {
    if (!name || length <= 0 || length >= ZRHX_C_RESERVED_LIMIT) return 0;
    char16_t first = name[0];
    zrWLower(&first, 1);
    const zrhxCReservedWord* row = zrhxCReservedWords;
    while (row->length != 0 && row->word[0] != first) ++row;
    // For "Int" the scan above stops at "if", and this loop tries "if" and "inline" before it
    // matches "int".
    for (; row->length != 0 && row->word[0] == first; ++row)
        if (zrWEqualNoCaseStatic(name, length, row->word, row->length)) return 1;
    return 0;
}

int32_t zrhxNameIsCIdent(const char16_t* name, int64_t length) {
    return isPlainIdentifier(name, length) ? 1 : 0;
}

char* zrhxNameMangle(char* out, const char16_t* name, int32_t length) {
    if (!name || length <= 0) {
        *out = 0;
        return out;
    }
    char* at = out;
    if (name[0] == kDoubleQuote) {
        at = copyPrefix(at, kQuotedPrefix);
        // The last unit is dropped without a check that it is a quote. The five units of "a b"
        // with its quotes give __q__a_0020b; a lone quote gives length -1 here and so the prefix
        // alone.
        escape(at, name + 1, length - 2, false);
        return out;
    }
    // The reserved test comes first because reserved words are plain identifiers too and would
    // otherwise get no prefix. The case of the name is kept, so INT becomes __r__INT.
    if (zrhxNameIsCReserved(name, length))
        at = copyPrefix(at, kReservedPrefix);
    else if (!isPlainIdentifier(name, length))
        at = copyPrefix(at, kEscapedPrefix);
    escape(at, name, length, false);
    return out;
}

char* zrhxNameEscapeC(char* out, const char16_t* name, int32_t length, int32_t) {
    escape(out, name, name ? length : 0, false);
    return out;
}

char* zrhxNameEscapeFile(char* out, const char16_t* name, int32_t length) {
    escape(out, name, name ? length : 0, true);
    return out;
}

int32_t zrhxNameNormalize(char16_t* name, int32_t length) {
    if (!name || length <= 0) return 0;
    if (!passesCaseGate(name, length)) return length;
    // The minimum of three units keeps an empty pair of quotes, or a single one, out of the
    // unquoting; these fall through to the plain lower-casing.
    if (name[0] == kDoubleQuote && length >= 3 && name[length - 1] == kDoubleQuote) {
        const char16_t* inside = name + 1;
        const int32_t insideLength = length - 2;
        if (isPlainIdentifier(inside, insideLength) && !startsWithTwoUnderscores(inside, insideLength)) {
            // Copying upwards is safe as each unit is read one place ahead of where it is written.
            // For "Abc" in quotes, length 5, units 0 to 2 become abc, units 3 and 4 become 0 and
            // the result is 3.
            for (int32_t i = 0; i < insideLength; ++i) name[i] = inside[i];
            name[length - 2] = 0;
            name[length - 1] = 0;
            zrWLower(name, insideLength);
            return insideLength;
        }
    }
    zrWLower(name, length);
    return length;
}

int32_t zrhxNameLowerUnquoted(char16_t* name, int32_t length) {
    if (!name || length <= 0) return 0;
    if (!passesCaseGate(name, length)) return length;
    bool quoted = false;
    for (int32_t i = 0; i < length; ++i) {
        if (!quoted) zrWLower(&name[i], 1);
        // The state flips after the unit is handled. A doubled quote inside quotes flips it twice,
        // so the text after it still counts as quoted: Ab"Cd"Ef becomes ab"Cd"ef.
        if (name[i] == kDoubleQuote) quoted = !quoted;
    }
    return length;
}

int32_t zrhxNameQuote(char16_t* name, int32_t length) {
    if (!name || length <= 0) return length;
    if (name[0] == kDoubleQuote) return length;
    if (isPlainIdentifier(name, length) && !startsWithTwoUnderscores(name, length)) return length;

    int32_t quotes = 0;
    for (int32_t i = 0; i < length; ++i)
        if (name[i] == kDoubleQuote) ++quotes;
    // From the end: unit i moves right by one plus the quotes before it.
    int32_t before = quotes;
    // Each target index is above i, so going down never overwrites a unit still to be read. With
    // a"b, length 3 and one quote, b goes to 4, the quote to 2 and 3, and a to 1; the outer quotes
    // then fill 0 and 5, and the result is 6.
    for (int32_t i = length - 1; i >= 0; --i) {
        const char16_t u = name[i];
        if (u == kDoubleQuote) {
            // Until this step the count includes the quote at i itself, which must not shift its
            // own pair.
            --before;
            name[i + 1 + before] = kDoubleQuote;
            name[i + 2 + before] = kDoubleQuote;
        } else {
            name[i + 1 + before] = u;
        }
    }
    name[0] = kDoubleQuote;
    name[length + quotes + 1] = kDoubleQuote;
    // No NUL is written after the closing quote, so the caller must use the returned length.
    return length + quotes + 2;
}

}  // extern "C"

// The special missing values: their one-character names, the missing
// doubles, and the kind that a missing-value literal names.
#include <array>
#include <bit>

#include "hx3/values.h"
#include "primitives/char_case.h"
#include "primitives/wide_trim.h"
#include "strings/descriptor_core.h"
#include "strings/values_text.h"

namespace {

constexpr int32_t kFirstKind = ZRHX_IND_UNDERSCORE;  // the name of k is unit k - kFirstKind
constexpr char16_t kPoint = u'.';
constexpr char16_t kUnderscore = u'_';

// The bits of the missing double of a kind: bytes 6 and 7 0xFF, byte 5 the
// complement of the kind's character ("_" taking 0x2D instead).
constexpr uint64_t missingBits(char16_t name) {
    uint64_t character = name == kUnderscore ? 0x2D : name;
    return 0xFFFF000000000000ull | ((~character & 0xFF) << 40);
}
constexpr double missingDouble(char16_t name) { return std::bit_cast<double>(missingBits(name)); }

static_assert(missingBits(u'_') == 0xFFFFD20000000000ull);
static_assert(missingBits(u'.') == 0xFFFFD10000000000ull);
static_assert(missingBits(u'A') == 0xFFFFBE0000000000ull);
static_assert(missingBits(u'Z') == 0xFFFFA50000000000ull);

// The indicator of a letter, by the letter's code (0 for no letter).
constexpr std::array<int8_t, 128> makeLetterKinds() {
    std::array<int8_t, 128> kinds{};
    for (int32_t letter = u'A'; letter <= u'Z'; ++letter)
        kinds[static_cast<size_t>(letter)] = static_cast<int8_t>(ZRHX_IND_A + (letter - u'A'));
    return kinds;
}
constexpr auto kLetterKinds = makeLetterKinds();
static_assert(kLetterKinds[u'A'] == -87 && kLetterKinds[u'Z'] == -62 && kLetterKinds[u'a'] == 0);

// The kind that the unit after the point names.
int32_t kindOfUnit(char16_t unit) {
    zrWUpper(&unit, 1);
    if (unit == kUnderscore) return ZRHX_IND_UNDERSCORE;
    if (unit < kLetterKinds.size() && kLetterKinds[unit] != 0) return kLetterKinds[unit];
    return ZRHX_IND_MISSING;
}

}  // namespace

extern "C" {

const char16_t zrhxMissingKindText[ZRHX_MISSING_KINDS] = {
    u'_', u'.', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L',
    u'M', u'N', u'O', u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z',
};

const double zrhxMissingDoubles[ZRHX_MISSING_KINDS] = {
    missingDouble(u'_'), missingDouble(u'.'), missingDouble(u'A'), missingDouble(u'B'), missingDouble(u'C'),
    missingDouble(u'D'), missingDouble(u'E'), missingDouble(u'F'), missingDouble(u'G'), missingDouble(u'H'),
    missingDouble(u'I'), missingDouble(u'J'), missingDouble(u'K'), missingDouble(u'L'), missingDouble(u'M'),
    missingDouble(u'N'), missingDouble(u'O'), missingDouble(u'P'), missingDouble(u'Q'), missingDouble(u'R'),
    missingDouble(u'S'), missingDouble(u'T'), missingDouble(u'U'), missingDouble(u'V'), missingDouble(u'W'),
    missingDouble(u'X'), missingDouble(u'Y'), missingDouble(u'Z'),
};

int32_t zrhxNStrMissingKind(zrhxGlobalBlock* zrhx, const ZRHXC_STRING* text) {
    if (text->curlen < 0) return text->curlen < INT32_MIN ? -1 : static_cast<int32_t>(text->curlen);
    if (hx3::desc::ansiMode(zrhx)) return ZRHX_IND_NULL;
    const char16_t* units = text->s;
    int64_t n = units ? text->curlen : 0;
    int64_t i = 0;
    while (i < n && zrWIsSpace(units[i])) ++i;
    // A point, one unit that is no white space, then white space alone.
    if (i + 1 >= n || units[i] != kPoint) return ZRHX_IND_MISSING;
    char16_t kind = units[i + 1];
    if (zrWIsSpace(kind)) return ZRHX_IND_MISSING;
    for (int64_t j = i + 2; j < n; ++j)
        if (!zrWIsSpace(units[j])) return ZRHX_IND_MISSING;
    return kindOfUnit(kind);
}

}  // extern "C"

namespace hx3::values {

char16_t missingName(int32_t indicator) {
    if (indicator >= ZRHX_IND_UNDERSCORE && indicator <= ZRHX_IND_Z) return zrhxMissingKindText[indicator - kFirstKind];
    return kPoint;
}

Text nameText(int32_t indicator) {
    Text text;
    text.buffer[0] = missingName(indicator);
    text.start = 0;
    text.length = 1;
    return text;
}

}  // namespace hx3::values

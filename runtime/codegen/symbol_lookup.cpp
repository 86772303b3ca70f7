// Lookup of symbols by name. The name is copied (on the stack up to 1023
// units, through the scope's allocator beyond), normalised and hashed, and
// the buckets of the scope and, on request, its enclosing scopes are searched.
// When the long copy cannot be made the lookup finds nothing.
#include <cstring>

#include "codegen/symbols.h"
#include "primitives/char_case.h"
#include "primitives/mem.h"

namespace {

constexpr int64_t kStackUnits = 1024;

bool isLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}
bool isDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// A double-quoted name that may lose its quotes: at least 3 units, closed by
// a quote, a letter or underscore after the opening quote, then letters,
// digits and underscores only, and not beginning with two underscores.
bool isPlainQuoted(const char16_t* name, int64_t count) {
    if (count < 3 || name[count - 1] != u'"') return false;
    if (!isLetter(name[1]) && name[1] != u'_') return false;
    for (int64_t i = 2; i < count - 1; ++i)
        if (!isLetter(name[i]) && !isDigit(name[i]) && name[i] != u'_') return false;
    return !(count >= 4 && name[1] == u'_' && name[2] == u'_');
}

bool sameName(const zrhxSymbol* symbol, uint32_t hash, const char16_t* name, int64_t count) {
    return symbol->hash == hash && symbol->nameLength == count &&
           (count == 0 || std::memcmp(symbol->name, name, static_cast<size_t>(count) * 2) == 0);
}

zrhxSymbol* searchScope(const zrhxSymbolTable* scope, uint32_t hash, const char16_t* name,
                        int64_t count) {
    // A scope without buckets holds no symbol.
    if (!scope->buckets || scope->bucketCount == 0) return nullptr;
    for (zrhxSymbol* symbol = scope->buckets[(scope->bucketCount - 1) & hash]; symbol;
         symbol = symbol->nextInBucket)
        if (sameName(symbol, hash, name, count)) return symbol;
    return nullptr;
}

}  // namespace

extern "C" {

int64_t zrhxSymNameNormalize(char16_t* name, int64_t count) {
    if (!name || count < 1) return count;
    switch (name[0]) {
    case u'\'':
    case u'{':
        return count;
    case u'.':
        if (count == 1 || isLetter(name[1])) zrWLower(name, count);
        return count;
    case u'"':
        if (isPlainQuoted(name, count)) {
            for (int64_t i = 0; i < count - 2; ++i) name[i] = name[i + 1];
            name[count - 2] = 0;
            name[count - 1] = 0;
            count -= 2;
        }
        zrWLower(name, count);
        return count;
    default:
        if (isLetter(name[0]) || name[0] == u'_') zrWLower(name, count);
        return count;
    }
}

uint32_t zrhxSymNameHash(const char16_t* name, int64_t count) {
    uint32_t h = 0;
    for (int64_t i = 0; i < count; ++i) {
        const auto unit = static_cast<uint16_t>(name[i]);
        h = h * 33u + (unit & 0xFFu);
        h = h * 33u + (unit >> 8);
    }
    return h + (h >> 5);
}

zrhxSymbol* zrhxSymLookup(zrhxSymbolTable* scope, const char16_t* name, int64_t count,
                          int32_t outer) {
    if (!scope) return nullptr;
    if (!name || count < 0) count = 0;

    char16_t local[kStackUnits];
    char16_t* copy = local;
    bool allocated = false;
    if (count < kStackUnits) {
        if (count > 0) std::memcpy(local, name, static_cast<size_t>(count) * 2);
    } else {
        // A name that cannot be copied finds nothing: looking up a shorter
        // (or empty) name instead could answer another symbol.
        copy = static_cast<char16_t*>(zrMemDup(name, count * 2, scope->allocator));
        if (!copy) return nullptr;
        allocated = true;
    }

    count = zrhxSymNameNormalize(copy, count);
    const uint32_t hash = zrhxSymNameHash(copy, count);

    zrhxSymbol* found = nullptr;
    for (const zrhxSymbolTable* s = scope; s && !found; s = outer ? s->enclosing : nullptr)
        found = searchScope(s, hash, copy, count);

    if (allocated) zrPoolFree(scope->allocator, copy);
    return found;
}

}  // extern "C"

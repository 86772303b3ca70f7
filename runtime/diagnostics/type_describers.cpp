/*
 * Builds short descriptions of types and variables in a buffer the caller owns. A symbol or
 * expression is first turned into a type descriptor, whose SQL name and parameters are appended
 * through a cursor that stops at the buffer's end. Closing the text is left to one last call, so
 * the steps between need not check for space. The variable description uses the symbol's type text
 * as one of its parts.
 */
#include "diagnostics/type_describers.h"

#include "codegen/expr_tree.h"
#include "codegen/symbols.h"
#include "diagnostics/flag_printers.h"
#include "diagnostics/vocabulary_names.h"
#include "hx3/vocabulary.h"
#include "primitives/host_wrappers.h"

namespace {

// Units of the work buffer of one number, and of a variable's type text.
constexpr int32_t kNumberUnits = 128;
// A longer type text is cut here first, so it cannot crowd out the fields that follow it.
constexpr int32_t kVarTypeUnits = 100;

// A write position in a bounded buffer.
struct Cursor {
    // Invariant: at does not pass end. When they meet, further units are dropped, and the text
    // stays unterminated until zrhxEndBoundedText is called.
    char16_t* at;
    char16_t* end;

    void text(const char16_t* t) { at = zrhxWStrCopyBounded(at, end, t); }
    void units(const char16_t* t, int64_t n) {
        for (int64_t i = 0; i < n && at < end; ++i) *at++ = t[i];
    }
    // Formats into its own buffer first, so that a number at the end of the space is cut like any
    // other text.
    void number(const char16_t* format, uint64_t value) {
        char16_t work[kNumberUnits];
        int32_t length = 0;
        zrWFormat(nullptr, format, 0, work, kNumberUnits, &length, value);
        units(work, length);
    }
};

// The type name of the descriptor and, with parameters, its length, precision
// or scale by type code.
void describe(Cursor& out, const zrhxTypeDesc& desc, bool parameters) {
    // A numeric with length 12 and scale 3 becomes "numeric(12,3)". Types not listed in the
    // switch, such as int, get the bare name even when parameters are asked for.
    out.text(zrhxTypeSqlName(&desc));
    if (!parameters) return;
    const uint64_t scale = static_cast<uint64_t>(static_cast<int64_t>(desc.scale));
    switch (desc.type) {
    case ZRHX_TypeTime:
    case ZRHX_TypeTimeStamp:
        out.text(u"(");
        out.number(u"%llu", scale);
        out.text(u")");
        break;
    case ZRHX_TypeHX3String:
    case ZRHX_TypeCharString:
    case ZRHX_TypeString:
    case ZRHX_TypeBinary:
        out.text(u"(");
        out.number(u"%llu", desc.length);
        out.text(u")");
        break;
    case ZRHX_TypeDec:
    case ZRHX_TypeNum:
        out.text(u"(");
        out.number(u"%llu", desc.length);
        out.text(u",");
        out.number(u"%llu", scale);
        out.text(u")");
        break;
    default:
        break;
    }
}

char16_t* typeText(char16_t* buffer, int32_t capacity, const zrhxTypeDesc& desc, bool parameters) {
    if (!buffer || capacity <= 0) return buffer;
    Cursor out{buffer, buffer + capacity};
    describe(out, desc, parameters);
    return zrhxEndBoundedText(buffer, static_cast<uint64_t>(capacity), out.at);
}

// The descriptor is zeroed before it is filled, so a field the call leaves alone reads as 0.
zrhxTypeDesc symbolType(const zrhxSymbol* symbol) {
    zrhxTypeDesc desc{};
    zrhxSymTypeDesc(symbol, &desc);
    return desc;
}

}  // namespace

extern "C" {

char16_t* zrhxSymTypeNameText(char16_t* buffer, int32_t capacity, const zrhxSymbol* symbol) {
    return typeText(buffer, capacity, symbolType(symbol), false);
}

char16_t* zrhxSymTypeText(char16_t* buffer, int32_t capacity, const zrhxSymbol* symbol) {
    return typeText(buffer, capacity, symbolType(symbol), true);
}

char16_t* zrhxExprTypeText(char16_t* buffer, int32_t capacity, zrhxExprNode* node) {
    zrhxTypeDesc desc{};
    zrhxExprTypeDesc(node, &desc);
    return typeText(buffer, capacity, desc, true);
}

char16_t* zrhxVarText(char16_t* buffer, int32_t capacity, const zrhxSymbol* symbol) {
    if (!buffer || capacity <= 0) return buffer;
    Cursor out{buffer, buffer + capacity};
    // A null symbol gives an empty text, still closed below.
    if (symbol) {
        // The name is counted, not terminated, so it is copied by its length.
        if (symbol->name && symbol->nameLength > 0) out.units(symbol->name, symbol->nameLength);
        out.text(u":{type=");
        char16_t type[kVarTypeUnits];
        out.text(zrhxSymTypeText(type, kVarTypeUnits, symbol));
        out.text(u",zrrktype=");
        out.text(zrhxColumnTypeName(static_cast<uint32_t>(symbol->columnType)));
        out.text(u",colsize=");
        out.number(u"%llu", symbol->length);
        out.text(u",indflag=");
        out.number(u"%llu", symbol->indicatorFlag);
        out.text(u",seen=");
        // Widened with its sign before the cast, so that %lld shows a count of -1 as -1.
        out.number(u"%lld", static_cast<uint64_t>(static_cast<int64_t>(symbol->seenCount)));
        out.text(u"}");
    }
    return zrhxEndBoundedText(buffer, static_cast<uint64_t>(capacity), out.at);
}

}  // extern "C"

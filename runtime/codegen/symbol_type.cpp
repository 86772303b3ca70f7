#include "codegen/symbols.h"
#include "hx3/vocabulary.h"

namespace {

bool takesBaseFlags(uint32_t type) {
    return type == ZRHX_TypeHX3String || type == ZRHX_TypeCharString ||
           type == ZRHX_TypeString || type == ZRHX_TypeBinary;
}

// The flags of a symbol with those of its base: for an array the element
// symbol that its base record names, for any other symbol the base symbol.
uint64_t effectiveFlags(const zrhxSymbol* symbol) {
    uint64_t flags = symbol->flags;
    if (!takesBaseFlags(symbol->type) || !symbol->base) return flags;
    const zrhxSymbol* base = symbol->kind == ZRHX_SymArr
                                 ? static_cast<const zrhxArrayInfo*>(symbol->base)->element
                                 : static_cast<const zrhxSymbol*>(symbol->base);
    if (base) flags |= base->flags;
    return flags;
}

}  // namespace

extern "C" {

zrhxTypeDesc* zrhxSymTypeDesc(const zrhxSymbol* symbol, zrhxTypeDesc* desc) {
    if (!symbol || !desc) return nullptr;
    *desc = zrhxTypeDesc{};
    desc->flags = effectiveFlags(symbol) & ZRHX_TYPEDESC_FLAGS;
    desc->type = symbol->type;
    desc->length = symbol->length;
    desc->scale = symbol->scale;
    desc->attribute1 = symbol->attribute1;
    desc->attribute2 = symbol->attribute2;
    desc->attribute3 = symbol->attribute3;
    return desc;
}

}  // extern "C"

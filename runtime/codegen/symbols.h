// Symbols and scopes: the type descriptor of a symbol, and lookup of a symbol
// by name in a scope and, on request, its enclosing scopes, with the name
// normalising and the hash function that the symbol tables are built with.
#pragma once

#include <cstdint>

#include "hx3/codegen.h"
#include "hx3/runtime.h"  // the same functions as declared for generated C code

extern "C" {

// Fills the descriptor from the symbol: its type, length, scale and
// attributes, and those of its flags (with the flags of its base for strings
// and binary values) that a type descriptor keeps. Returns the descriptor
// (null when the symbol or the descriptor is null).
zrhxTypeDesc* zrhxSymTypeDesc(const zrhxSymbol* symbol, zrhxTypeDesc* desc);

// Lookup by name: the name (count units, not changed) is normalised and
// hashed, and the first symbol of the scope with that hash, length and text is
// the result. With outer non-zero the enclosing scopes are searched in turn.
// Names of 1024 units or more are copied through the scope's allocator; when
// that copy cannot be made the empty name is looked up. Null when nothing
// matches (also for a null scope).
zrhxSymbol* zrhxSymLookup(zrhxSymbolTable* scope, const char16_t* name, int64_t count,
                          int32_t outer);

// The name normalising of the symbol tables, in place: by the first unit,
// lower-casing and the removal of plain double quotes. Returns the new count.
int64_t zrhxSymNameNormalize(char16_t* name, int64_t count);
// The hash of a (normalised) name: h = h * 33 + low byte, h = h * 33 + high
// byte for every unit, then h + (h >> 5); the empty name gives 0.
uint32_t zrhxSymNameHash(const char16_t* name, int64_t count);

}  // extern "C"

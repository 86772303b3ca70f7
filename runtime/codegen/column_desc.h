// The column-description builder: a caller's list of column (or parameter)
// source entries becomes a chain of column records with their sub-items,
// normalised names and matched SQL type and column kind codes, all allocated
// from the owner's pool. Failures go to the message sink the caller hands
// over; the builder never ends the program.
#pragma once

#include <cstdint>

#include "hx3/binding.h"
#include "zr/logging.h"

extern "C" {

// Builds the owner's columns, columnCount and userPointers from the entries
// up to the first of kind 0. Returns 0, 0x95BFE810 for a sub-item before any
// column, or 0x803FC002 when an allocation fails (records made before stay in
// the owner's pool). A null sink takes no messages.
uint32_t zrhxBuildColumnList(zrhxColumnOwner* owner, const zrhxColumnSource* sources, zrSink* sink);

}  // extern "C"

namespace hx3::columns {

inline constexpr uint32_t kStatusSubItemFirst = 0x95BFE810;
inline constexpr uint32_t kMsgSite = 0x95BFE810;     // the key of the failing site
inline constexpr uint32_t kMsgStatus = 0x95BFE811;   // the status returned
inline constexpr uint32_t kMsgNoMemory = 0x95BFE812;
inline constexpr int32_t kSinkLevel = 4;

// The SQL type of a column kind (0 for a kind without one), and the column
// kind of an SQL type (0 for a type without one).
int32_t sqlTypeOfKind(int32_t kind);
int32_t kindOfSqlType(int32_t sqlType);

// The codes a column or sub-item is described with: a code of 0 is taken from
// the other one, and 502 is described as -9.
struct Codes {
    int32_t sqlType;
    int32_t columnKind;
};
Codes describedCodes(int32_t sqlType, int32_t columnKind);

}  // namespace hx3::columns

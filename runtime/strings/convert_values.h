// String values to and from the other value kinds of the language: doubles,
// 64-bit integers, decimals, dates, times and timestamps, and the string
// descriptors of generated code.
#pragma once

#include <cstdint>

#include "hx3/decimal.h"
#include "hx3/descriptor.h"
#include "hx3/values.h"
#include "strings/string_context.h"

extern "C" {

// Into a string value, through its own assignment of UTF-16 text.
uint32_t HX3StrAssignDouble(double value, zrhxIndicator indicator, _HX3String* target);
uint32_t HX3StrAssignInt64(int64_t value, zrhxIndicator indicator, _HX3String* target);
uint32_t HX3StrAssignDecimal(int32_t precision, int32_t scale, const zrhxDecimal* value, zrhxIndicator indicator,
                             _HX3String* target);
uint32_t HX3StrAssignDate(const tagZRRK_DATE_STRUCT* value, zrhxIndicator indicator, _HX3String* target);
uint32_t HX3StrAssignTime(const tagZRRK_TIMESTAMP_STRUCT* value, zrhxIndicator indicator, _HX3String* target);
uint32_t HX3StrAssignTimeStamp(const tagZRRK_TIMESTAMP_STRUCT* value, zrhxIndicator indicator, _HX3String* target);

// Into descriptors: always 0, the descriptor functions report their own errors.
uint32_t HX3StrToCStr(_HX3String* str, ZRHXC_CHARSTRING* target);
uint32_t HX3StrToNStr(_HX3String* str, ZRHXC_STRING* target);

// Parsed from the value: the indicator is 8 (a decimal's that of its
// parser) for a value that is present, else a missing value.
uint32_t HX3StrToDouble(_HX3String* str, double* value, zrhxIndicator* indicator);
uint32_t HX3StrToInt64(_HX3String* str, int64_t* value, zrhxIndicator* indicator);
uint32_t HX3StrToDecimal(_HX3String* str, zrhxDecimal* value, zrhxIndicator* indicator);

}  // extern "C"

namespace hx3 {

inline constexpr zrhxIndicator kIndicatorPresent = 8;
inline constexpr uint32_t kStatusIntOverflow = 0x803FE811;
inline constexpr uint32_t kMsgIntOverflow = 0x817FF2BE;

}  // namespace hx3

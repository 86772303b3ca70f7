// Assignment into string values, their copy in the common encoding, and the
// read-out and measurement of their text.
#pragma once

#include <cstdint>

#include "hx3/descriptor.h"
#include "strings/string_context.h"
#include "zr/nls.h"
#include "zr/zrstring.h"

extern "C" {

// The central assignment: n bytes of p in encoding c into T. k bounds the
// number of characters of the source; t is the truncation-check flag; bit 0
// of noAdapt keeps an adaptive target in its encoding.
uint32_t HX3StrAssignBytesEx(const void* p, int64_t n, int32_t c, int64_t k, int32_t t, _HX3String* T,
                             int32_t noAdapt);
// Builds or refreshes the string's copy in encoding 20.
uint32_t HX3StrMakeAltCopy(_HX3String* str);

uint32_t HX3StrAssignCStr(const ZRHXC_CHARSTRING* source, _HX3String* target);
uint32_t HX3StrAssignCStrCei(const ZRHXC_CHARSTRING* source, int32_t cei, _HX3String* target);
uint32_t HX3StrAssignNStr(const ZRHXC_STRING* source, _HX3String* target);
uint32_t HX3StrAssign(_HX3String* source, _HX3String* target);
uint32_t HX3StrTranscode(_HX3String* source, int32_t cei, _HX3String* target);
uint32_t HX3StrAssignBytes(const void* data, int64_t bytes, int32_t cei, _HX3String* target);
uint32_t HX3StrAssignWide(const char16_t* text, int64_t units, _HX3String* target);
uint32_t HX3StrAssignHostStr(const zrStringObject* source, _HX3String* target);

int32_t HX3StrMaxBytesPerChar(_HX3String* str);
uint32_t HX3StrToBytes(_HX3String* str, void* buffer, int64_t capacity, uint32_t cei, int64_t* written);
uint32_t HX3StrToWide(_HX3String* str, char16_t* buffer, uint64_t capacity, uint64_t* written);
uint32_t HX3StrToHostStr(_HX3String* str, zrStringObject* target);
uint32_t HX3StrNumChars(_HX3String* str, uint64_t* count);
uint32_t HX3StrTrimLen(_HX3String* str, uint64_t* bytes);
uint32_t HX3StrTrimNumChars(_HX3String* str, uint64_t* count);

}  // extern "C"

namespace hx3 {

// Takes the encoding whose entry is present: cei, string manager, table and
// the encoding bits of the flags.
void takeEncoding(_HX3String* str, int32_t cei);

// Makes the entry of cei present and switches the string to it.
uint32_t switchEncoding(_HX3String* str, int32_t cei);

// How a string operation judges a zrnlsTranscodeByTP call: 0 to go on with
// the bytes written, else the status to fail with.
uint32_t judgeTranscoding(HX3StringContext* context, uint32_t status, const zrnlsTranscodeRequest& request);

// A bound on the characters of a string's value.
int64_t characterBound(const _HX3String* str);

// Bytes in encoding `from` into a buffer of another encoding `to` (moved or
// transcoded), cut silently at the capacity.
uint32_t readOut(HX3StringContext* context, const void* p, int64_t n, int32_t from, int32_t to, void* buffer,
                 int64_t capacity, int64_t* written);

inline constexpr uint32_t kReserveOption = 0x40000000;
inline constexpr uint32_t kCutStatus = 0x803FE807;

}  // namespace hx3

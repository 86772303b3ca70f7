// UTF-16 case mapping and character classification of single 16-bit units
// (a surrogate pair is two units, each mapped or classified by itself; a
// mapping never changes the length of a text).
//
// zrWLower, zrWUpper and the classifiers ask the kernel's national-language
// services about units above U+007F when the kernel has them, and answer from
// built-in tables otherwise; ASCII units are always answered from built-in
// data. The static functions never ask the services.
#pragma once

#include <cstdint>

extern "C" {

// Class bits of a class mask: one per general category.
inline constexpr uint32_t ZR_CLASS_LU = 1u << 0;
inline constexpr uint32_t ZR_CLASS_LL = 1u << 1;
inline constexpr uint32_t ZR_CLASS_LT = 1u << 2;
inline constexpr uint32_t ZR_CLASS_MN = 1u << 3;
inline constexpr uint32_t ZR_CLASS_MC = 1u << 4;
inline constexpr uint32_t ZR_CLASS_ME = 1u << 5;
inline constexpr uint32_t ZR_CLASS_ND = 1u << 6;
inline constexpr uint32_t ZR_CLASS_NL = 1u << 7;
inline constexpr uint32_t ZR_CLASS_NO = 1u << 8;
inline constexpr uint32_t ZR_CLASS_ZS = 1u << 9;
inline constexpr uint32_t ZR_CLASS_ZL = 1u << 10;
inline constexpr uint32_t ZR_CLASS_ZP = 1u << 11;
inline constexpr uint32_t ZR_CLASS_CC = 1u << 12;
inline constexpr uint32_t ZR_CLASS_CF = 1u << 13;
inline constexpr uint32_t ZR_CLASS_CS = 1u << 14;
inline constexpr uint32_t ZR_CLASS_CO = 1u << 15;
inline constexpr uint32_t ZR_CLASS_CN = 1u << 16;
inline constexpr uint32_t ZR_CLASS_LM = 1u << 17;
inline constexpr uint32_t ZR_CLASS_LO = 1u << 18;
inline constexpr uint32_t ZR_CLASS_PC = 1u << 19;
inline constexpr uint32_t ZR_CLASS_PD = 1u << 20;
inline constexpr uint32_t ZR_CLASS_PS = 1u << 21;
inline constexpr uint32_t ZR_CLASS_PE = 1u << 22;
inline constexpr uint32_t ZR_CLASS_PI = 1u << 23;
inline constexpr uint32_t ZR_CLASS_PF = 1u << 24;
inline constexpr uint32_t ZR_CLASS_PO = 1u << 25;
inline constexpr uint32_t ZR_CLASS_SM = 1u << 26;
inline constexpr uint32_t ZR_CLASS_SC = 1u << 27;
inline constexpr uint32_t ZR_CLASS_SK = 1u << 28;
inline constexpr uint32_t ZR_CLASS_SO = 1u << 29;
inline constexpr uint32_t ZR_CLASS_HEX_LETTER = 1u << 30;  // ASCII A-F and a-f only

// Case mapping in place of n units; n <= 0 does nothing.
void zrWLower(char16_t* text, int64_t n);
void zrWUpper(char16_t* text, int64_t n);
// Each unit to the smallest (Upper) or the largest (Lower) member of its case
// class; never asks the national-language services.
void zrWUpperStatic(char16_t* text, int64_t n);
void zrWLowerStatic(char16_t* text, int64_t n);

// Comparisons under the built-in lower-case table, without national-language
// services. Negative lengths count as 0.
// 1 when the lengths are equal and every pair of units is equal after folding.
int32_t zrWEqualNoCaseStatic(const char16_t* a, int64_t lengthA, const char16_t* b,
                             int64_t lengthB);
// The shorter text counts as padded with U+0020: -2 or 2 when the texts differ
// after folding, -1 or 1 when they differ in case only, 0 when equal.
int32_t zrWCompareNoCasePad(const char16_t* a, int64_t lengthA, const char16_t* b,
                            int64_t lengthB);

// Classification of the unit in the low 16 bits of the value: 1 when it
// belongs to the class, else 0.
int32_t zrWIsDigit(uint32_t value);
int32_t zrWIsLower(uint32_t value);
int32_t zrWIsUpper(uint32_t value);
int32_t zrWIsAlpha(uint32_t value);
int32_t zrWIsAlnum(uint32_t value);
int32_t zrWIsPrint(uint32_t value);
int32_t zrWIsXDigit(uint32_t value);
int32_t zrWIsPunct(uint32_t value);
int32_t zrWIsGraph(uint32_t value);
int32_t zrWIsCntrl(uint32_t value);

}  // extern "C"

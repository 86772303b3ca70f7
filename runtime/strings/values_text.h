// Internal: the text of a value as the descriptor conversions build it (in a
// fixed local buffer, never allocated), and how it is stored into a national
// target, or through the program instance's work descriptor into a character
// target.
#pragma once

#include <cstdint>

#include "hx3/descriptor.h"
#include "hx3/program.h"
#include "hx3/values.h"

namespace hx3::values {

inline constexpr int32_t kTextUnits = 40;     // integers, dates, times and timestamps
inline constexpr int32_t kDoubleField = 32;   // doubles, right-justified

struct Text {
    char16_t buffer[kTextUnits];
    int32_t start;   // first unit of the text in the buffer
    int32_t length;  // units; kMissing when the value is missing
};
inline constexpr int32_t kMissing = -1;

inline Text missingText() {
    Text text;
    text.start = 0;
    text.length = kMissing;
    return text;
}

// The one-unit name of a negative indicator other than -1: "_", "." or a
// letter for -89 to -62, "." for every other.
char16_t missingName(int32_t indicator);
Text nameText(int32_t indicator);

// How the units of a text are copied into a target: the two builds.
using CopyUnits = void (*)(const char16_t* from, char16_t* to, int64_t n);
void copyUnitsGeneric(const char16_t* from, char16_t* to, int64_t n);
// Copies with AVX instructions when the processor has them, else as the generic build.
void copyUnitsAvx(const char16_t* from, char16_t* to, int64_t n);
// True when the processor and the operating system run AVX code.
bool processorHasAvx();

// A missing text sets the target missing under the global block; any other
// is copied as far as the target's capacity (a varying target grows to its
// length) and curlen becomes the units stored, without padding.
ZRHXC_STRING* storeNational(zrhxGlobalBlock* zrhx, const Text& text, ZRHXC_STRING* target, CopyUnits copy);

// The character twin's last steps: the text goes into the program instance's
// work national descriptor, which zrhxCStrAssignNStr stores into the target.
// Without a work descriptor the text is stored from a descriptor of its own.
ZRHXC_CHARSTRING* storeCharacter(zrhxGcb* gcb, zrhxGlobalBlock* zrhx, const Text& text, ZRHXC_CHARSTRING* target,
                                 CopyUnits copy);

}  // namespace hx3::values
